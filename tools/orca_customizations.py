# Orca loads this as its orca-customizations.py (tools/orca_speech.sh puts it
# in Orca's own settings folder), before speech starts.
import sys

from orca import debug, speechserver

# The script reads the debug log while Orca writes it, and waits for what a
# key made Orca say: every line must be there as soon as it is written.
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)


# Stands in for Orca's speech-dispatcher backend: Orca still writes every
# phrase to its debug log as SPEECH OUTPUT, but no speech daemon is started
# that would outlive the run or wait for a sound card the machine lacks.


class SpeechServer(speechserver.SpeechServer):
    _server = None

    @staticmethod
    def getFactoryName():
        return "silent"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._server is None:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    def getInfo(self):
        return ["silent", "silent"]

    def getVoiceFamilies(self):
        return []


# Orca imports its backend by this name when speech starts, after this file ran.
sys.modules["orca.speechdispatcherfactory"] = sys.modules[__name__]
