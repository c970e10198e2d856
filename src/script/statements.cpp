// Execution of script statements.
#include "script/statements.h"

#include "base/exception.h"

namespace vl {

TsbStatement::TsbStatement(TsbScript& program, size_t pos)
    : FProgram(program)
    , FPos(pos)
{}

TsbStatement::~TsbStatement() = default;

// The position is recorded on the root before Step, so a limit error thrown by Step, or an error
// in Execute, reports this statement.
void TsbStatement::Run()
{
    FProgram.Root().SetCurrentPos(FPos);
    FProgram.Step();
    Execute();
}

// The flags are tested before each statement and never cleared here; loops clear them through
// RunRound, and procedure calls through their frames.
void RunStatements(TsbStatementList& list, TsbScript& program)
{
    TsbRunFlags& flags = program.Flags();
    for (auto& statement : list) {
        if (flags.Break || flags.Continue || flags.Exit) return;
        statement->Run();
    }
}

namespace {

// Runs a loop body; true when the loop must end (break or exit). Clears continue.
bool RunRound(TsbStatementList& body, TsbScript& program)
{
    // Each round costs one step of its own, so a loop with an empty body still uses up the budget
    // and ends.
    program.Step();
    RunStatements(body, program);
    TsbRunFlags& flags = program.Flags();
    // Continue skips only the rest of this round. Break is consumed by the innermost loop. Exit
    // stays set, so every enclosing list stops as well.
    flags.Continue = false;
    if (flags.Break) {
        flags.Break = false;
        return true;
    }
    return flags.Exit;
}

} // namespace

void TsbAssignStmt::Execute()
{
    Target->Assign(Source->Value());
}

void TsbIfStmt::Execute()
{
    if (Condition->Value().ToBool())
        RunStatements(Then, FProgram);
    else
        RunStatements(Else, FProgram);
}

void TsbCaseStmt::Execute()
{
    const Variant value = Value->Value();
    for (auto& selector : Selectors) {
        if (selector.Set->Contains(value)) {
            RunStatements(selector.Body, FProgram);
            return;
        }
    }
    RunStatements(Else, FProgram);
}

void TsbRepeatStmt::Execute()
{
    for (;;) {
        if (RunRound(Body, FProgram)) return;
        // The body always runs at least once. With StopWhen true the loop ends once Until is True.
        if (Until->Value().ToBool() == StopWhen) return;
    }
}

void TsbWhileStmt::Execute()
{
    while (Condition->Value().ToBool() != Negate)
        if (RunRound(Body, FProgram)) return;
}

void TsbCForStmt::Execute()
{
    RunStatements(Init, FProgram);
    // Without a condition the loop ends only by break, exit or a limit. Step also runs after a
    // round that used continue.
    while (!Condition || Condition->Value().ToBool()) {
        if (RunRound(Body, FProgram)) return;
        RunStatements(Step, FProgram);
    }
}

void TsbStepForStmt::Execute()
{
    const FormatSettings& fs = DefaultFormatSettings();
    const Variant to = To->Value();
    const Variant step = StepBy ? StepBy->Value() : Variant(int32_t(1));
    // The direction is fixed once from the step's sign; a step of 0 counts up. For example, From 1
    // To 3 runs the body with 1, 2 and 3, then 4 compares greater and the loop ends with the
    // variable holding 4.
    const bool down = VarCompare(step, Variant(int32_t(0)), fs) == VarRelation::Less;
    Variant value = From->Value();
    for (;;) {
        Variable->SetValue(value);
        const VarRelation r = VarCompare(value, to, fs);
        if (down ? r == VarRelation::Less : r == VarRelation::Greater) return;
        if (RunRound(Body, FProgram)) return;
        // The next value is built from the variable's current value, so an assignment to it in the
        // body changes the rounds that follow.
        value = VarAdd(Variable->Value(), step, fs);
    }
}

void TsbForStmt::Execute()
{
    const int64_t from = From->Value().ToInt64();
    const int64_t to = To->Value().ToInt64();
    // The bounds are read once as integers, and an empty range never sets the variable. The end is
    // tested after each round against i, so From 1 To 3 runs 1, 2, 3 and leaves the variable at 3,
    // and i never steps past the end.
    if (Down ? from < to : from > to) return;
    for (int64_t i = from;; Down ? --i : ++i) {
        Variable->SetValue(VarFromInt(i));
        if (RunRound(Body, FProgram) || i == to) return;
    }
}

void TsbTryStmt::Execute()
{
    TsbRunFlags& flags = FProgram.Flags();
    if (IsFinally) {
        try {
            RunStatements(Body, FProgram);
        } catch (...) {
            // The finally-part runs on every path, then the error goes on.
            const TsbRunFlags saved = flags;
            flags = {};
            RunStatements(Handler, FProgram);
            flags = saved;
            throw;
        }
        // An exit (or break) in the body takes effect after the finally-part.
        const TsbRunFlags saved = flags;
        flags = {};
        RunStatements(Handler, FProgram);
        // A break, continue or exit from the body is merged with any the finally-part set.
        flags.Break |= saved.Break;
        flags.Continue |= saved.Continue;
        flags.Exit |= saved.Exit;
        return;
    }
    try {
        RunStatements(Body, FProgram);
    } catch (const ELimitExceeded&) {
        throw; // bounds of the run are not the script's to handle
    } catch (const Exception& e) {
        ClassNameItem->SetValue(Variant(FromUtf8(e.ClassName())));
        MessageItem->SetValue(Variant(e.Message()));
        RunStatements(Handler, FProgram);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        ClassNameItem->SetValue(Variant(u"Exception"));
        MessageItem->SetValue(Variant(FromUtf8(e.what())));
        RunStatements(Handler, FProgram);
    }
}

TsbFlowStmt::TsbFlowStmt(TsbScript& program, size_t pos, Kind kind)
    : TsbStatement(program, pos)
    , FKind(kind)
{}

void TsbFlowStmt::Execute()
{
    TsbRunFlags& flags = FProgram.Flags();
    switch (FKind) {
    case Kind::Break:
        flags.Break = true;
        break;
    case Kind::Continue:
        flags.Continue = true;
        break;
    case Kind::Exit:
        flags.Exit = true;
        break;
    }
}

void TsbWithStmt::Execute()
{
    // Each object is evaluated once, in order, when the statement starts; the body reads the
    // stored values.
    for (size_t i = 0; i < Objects.size(); ++i)
        *Slots[i] = Objects[i]->Value();
    RunStatements(Body, FProgram);
}

} // namespace vl
