// The parsers' nesting stack under any order of pushes, pops, holds and
// restores, with the block words the parsers use and odd ones.

#include "../fuzz_targets.h"

#include "sqltext/poplist_mgr.h"

#include <QStringList>

// Each round draws an operation from sixteen choices and then a word from the list, until the
// input is used up; choices 14 and 15 both fall to the default branch.
void FuzzNestingStack(TFuzzBytes Data)
{
    // The words mix upper and lower case and include one with a letter outside ASCII, so the
    // checks that compare against the lowercased word also cover case folding.
    static const QStringList Words = {QStringLiteral("begin"), QStringLiteral("case"),   QStringLiteral("END"),
                                      QStringLiteral("select"), QStringLiteral("("),      QStringLiteral(""),
                                      QStringLiteral("If"),    QStringLiteral("while"),  QStringLiteral("loop"),
                                      QStringLiteral("\u00c4x"), QStringLiteral("from"),  QStringLiteral("create")};
    ExpectOnlyProjectErrors([&] {
        TPoplistMgr stack;
        int held = 0;
        while (!Data.empty()) {
            const std::size_t op = TakeChoice(Data, 16);
            const QString& word = Words[TakeChoice(Data, std::size_t(Words.size()))];
            // The count is taken before each operation, so every branch and the growth check after
            // the switch compare against the same starting size.
            const int before = stack.PopCount();
            switch (op) {
            case 0:
            case 1:
            case 2:
                // The modes come from op * 7 % 33, giving 0, 7 and 14 for choices 0, 1 and 2, and
                // the bytes still left serve as the line number, so pushes differ from one
                // another.
                stack.PopOn(word, TCurrentMode(op * 7 % 33), int(Data.size()));
                // The top must equal the lowercased word: pushing "If" must read back as "if".
                if (stack.PopCount() != before + 1 || stack.FirstPopItem() != word.toLower()) {
                    throw EFuzzInvariant("a pushed word is not on top");
                }
                break;
            case 3:
                stack.PopOn(QStringView(word), TCurrentMode::cmSelect, -1);
                break;
            case 4: {
                // Presence is asked before removal, so PopOff's answer and a count drop of exactly
                // one (or none) can both be checked against it.
                const bool was = stack.InPopList(word.toLower(), false);
                if (stack.PopOff(word) != was || stack.PopCount() != before - (was ? 1 : 0)) {
                    throw EFuzzInvariant("PopOff removed other than the one entry of its word");
                }
                break;
            }
            case 5:
                stack.PopOffAll(word);
                break;
            case 6:
                stack.PopOffAllToBegin(word);
                break;
            case 7:
                stack.HoldPopList();
                // held counts outstanding holds, so the restore branch knows what RestorePopList
                // should answer.
                ++held;
                if (stack.PopCount() != 0) {
                    throw EFuzzInvariant("a held stack is not empty");
                }
                break;
            case 8:
                if (stack.RestorePopList() != (held > 0)) {
                    throw EFuzzInvariant("RestorePopList answers other than whether a stack was held");
                }
                // The clamp keeps held at zero when a restore is asked for with nothing held.
                held = std::max(0, held - 1);
                break;
            case 9:
                // The second argument runs from -1 to 3, depending on the bytes left.
                stack.IsInPopList(word, int(Data.size() % 5) - 1);
                break;
            case 10:
                stack.IsLastPop(word);
                stack.InPopList(word, true);
                break;
            case 11:
                stack.SetInPopList({QStringView(word), u"begin"});
                break;
            case 12:
                stack.CurrentPopMode();
                stack.PopLineNum(word);
                break;
            case 13:
                stack.StackTrace();
                break;
            default:
                if (stack.PopList().size() != stack.PopCount()) {
                    throw EFuzzInvariant("the list of open words and the count differ");
                }
                break;
            }
            // Only a restore brings back more than the one word pushed.
            if (op != 8 && stack.PopCount() > before + 1) {
                throw EFuzzInvariant("the stack grew by more than the one push");
            }
        }
    });
}
