#pragma once

#include "family/diary.h"
#include "platform/ui/bin_window.h"

namespace pennywren {

// "日记回收站": the diary's deleted notes, latest deletion first; they can go
// back into the diary or be removed for good.
class DiaryBinWindow : public BinWindow {
    Q_OBJECT
  public:
    DiaryBinWindow(Diary& diary, Dialogs& dialogs, QWidget* parent);

  protected:
    Result<std::vector<Row>> binRows() override;
    Status restoreOne(long long binId) override;
    Result<bool> purge(const std::vector<long long>& binIds, Prompts& prompts) override;

  private:
    Diary& diary_;
};

}  // namespace pennywren
