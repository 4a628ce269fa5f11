/*
 * Reads amounts and dates as users type them into boxes; both first pass the text through
 * asciiNumberForms. readTypedAmount scans a sign, digits, thousands groups, a fraction and an
 * exponent into a plain number string, then judges what follows it. readTypedDate collects the
 * digit runs, splits compact forms into parts, checks their count and lengths, and finally checks
 * the date with isValid.
 */
#include "ledger/typed_values.h"

#include <array>
#include <string>
#include <vector>

#include "ledger/conversions.h"

namespace pennywren {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Three digits at `at` that end a group: no fourth digit follows.
bool groupOfThreeAt(const std::string& s, std::size_t at) {
    // Needs three digits in range and no digit right after, so the "1234" in ",1234" is not a
    // group.
    if (at + 3 > s.size()) return false;
    for (std::size_t k = at; k < at + 3; ++k) {
        if (!isDigit(s[k])) return false;
    }
    return at + 3 == s.size() || !isDigit(s[at + 3]);
}

}  // namespace

TypedAmount readTypedAmount(std::string_view text) {
    const std::string s = asciiNumberForms(text);
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    if (i == s.size()) return {AmountReading::Empty};

    std::string number;
    if (s[i] == '+' || s[i] == '-') number += s[i++];
    std::size_t wholeDigits = 0;
    while (i < s.size() && isDigit(s[i])) number += s[i++], ++wholeDigits;
    // Thousands groups are taken only after one to three leading digits, and each ",ddd" adds its
    // digits without the comma. So "1,234.5" builds "1234.5", while "12,5" leaves the comma
    // unread.
    if (wholeDigits >= 1 && wholeDigits <= 3) {
        while (i < s.size() && s[i] == ',' && groupOfThreeAt(s, i + 1)) {
            number.append(s, i + 1, 3);
            i += 4;
        }
    }
    std::size_t fractionDigits = 0;
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && isDigit(s[i])) number += s[i++], ++fractionDigits;
    }
    // A sign or point with no digit at all, as in "-" or ".", is not a number.
    if (wholeDigits + fractionDigits == 0) return {AmountReading::NotANumber};
    // The exponent is taken only when a digit follows the e and its optional sign; otherwise "12e"
    // stops before the e, which then counts as a unit.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            number.append(s, i, j - i);
            i = j;
        }
    }
    // Any further digit, sign, point or comma after the number means more than one number: "1.2.3"
    // stops at ".3" and "0x10" stops at "x10".
    if (s.find_first_of("0123456789+-.,", i) != std::string::npos) {
        return {AmountReading::MoreThanOne};
    }
    // 0.0 is used when leadingNumber yields nothing for the built string.
    return {AmountReading::Number, leadingNumber(number).value_or(0.0)};
}

namespace {

// The digit runs of a date text, or none when it holds anything but digits
// and the marks that join the parts of a date and a time.
std::optional<std::vector<std::string>> digitRuns(const std::string& s) {
    static constexpr std::array<std::string_view, 8> kMarks = {"年", "月", "日", "号",
                                                               "时", "点", "分", "秒"};
    std::vector<std::string> runs;
    std::string run;
    const auto endRun = [&] {
        if (!run.empty()) runs.push_back(std::move(run));
        run.clear();
    };
    for (std::size_t i = 0; i < s.size();) {
        if (isDigit(s[i])) {
            run += s[i++];
            continue;
        }
        endRun();
        // Date and time joiners are skipped; the run before them was already ended.
        if (std::string_view("-/.: T").find(s[i]) != std::string_view::npos || s[i] == '\t') {
            ++i;
            continue;
        }
        bool marked = false;
        for (std::string_view mark : kMarks) {
            if (s.compare(i, mark.size(), mark) == 0) {
                i += mark.size();
                marked = true;
                break;
            }
        }
        // Any other character, letters included, makes the whole text unreadable as a date.
        if (!marked) return std::nullopt;
    }
    endRun();
    return runs;
}

int numberOf(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

// Splits runs of eight, twelve or fourteen digits into their parts
// (20260903 1015 -> 2026 09 03 10 15).
std::vector<std::string> splitCompact(std::vector<std::string> runs) {
    if (runs.empty()) return runs;
    std::vector<std::string> parts;
    const std::string first = runs.front();
    if (first.size() == 8 || first.size() == 12 || first.size() == 14) {
        parts = {first.substr(0, 4), first.substr(4, 2), first.substr(6, 2)};
        for (std::size_t at = 8; at < first.size(); at += 2) parts.push_back(first.substr(at, 2));
        // Eight digits followed by one run of four or six digits are a date plus a compact time:
        // "20260903 101530" gives 2026 09 03 10 15 30.
        if (first.size() == 8 && runs.size() == 2 && (runs[1].size() == 4 || runs[1].size() == 6)) {
            for (std::size_t at = 0; at < runs[1].size(); at += 2) {
                parts.push_back(runs[1].substr(at, 2));
            }
            return parts;
        }
        // Otherwise later runs follow unchanged, as in "20260903 10:15", which gives 2026 09 03 10
        // 15.
        parts.insert(parts.end(), runs.begin() + 1, runs.end());
        return parts;
    }
    return runs;
}

}  // namespace

std::optional<TypedDate> readTypedDate(std::string_view text) {
    const auto runs = digitRuns(asciiNumberForms(text));
    if (!runs) return std::nullopt;
    const std::vector<std::string> parts = splitCompact(*runs);
    // Three to six parts with a four-digit year are required; "26-9-3" fails here.
    if (parts.size() < 3 || parts.size() > 6 || parts[0].size() != 4) return std::nullopt;
    for (std::size_t k = 1; k < parts.size(); ++k) {
        // Every part after the year may have at most two digits.
        if (parts[k].size() > 2) return std::nullopt;
    }
    TypedDate typed;
    typed.when = {numberOf(parts[0]), numberOf(parts[1]), numberOf(parts[2]), 0, 0, 0};
    typed.hasTime = parts.size() > 3;
    if (parts.size() > 3) typed.when.hour = numberOf(parts[3]);
    if (parts.size() > 4) typed.when.minute = numberOf(parts[4]);
    if (parts.size() > 5) typed.when.second = numberOf(parts[5]);
    if (!isValid(typed.when)) return std::nullopt;
    return typed;
}

}  // namespace pennywren
