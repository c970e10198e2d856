// Bounds on one entry into a script (its main block, one event handler, one expression) that
// counting steps cannot give: processor time, and the memory the entry takes.
#pragma once

namespace vl {

// Marks one entry into a script for as long as it runs. Entries nest (an expression that calls
// a script procedure, a handler that runs a Calc): the outermost one is measured.
class ScriptEntry
{
public:
    ScriptEntry() noexcept;
    ~ScriptEntry();
    ScriptEntry(const ScriptEntry&) = delete;
    ScriptEntry& operator=(const ScriptEntry&) = delete;
};

// Throws ELimitExceeded when the running entry has used up its processor time or has grown the
// heap past its bound. Cheap enough to call every few steps: it reads the wall clock and looks
// further only every 50 ms.
void CheckScriptEntryLimits();

} // namespace vl
