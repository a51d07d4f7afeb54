// The script batch splitter over a script file of each dialect, with small
// and large DML batches; a handler that always goes on, as the script runner
// does when told to carry on after errors.

#include "../fuzz_targets.h"

#include "sqltext/script_exec.h"

void FuzzScriptSplitter(TFuzzBytes Data)
{
    static constexpr TLoadType Languages[] = {ltSQLServer, ltOracle, ltMySQL};
    const std::size_t options = TakeChoice(Data, 3 * 2 * 2);
    const QString path = WriteFuzzFile(QStringLiteral("script.sql"), Data);

    ExpectOnlyProjectErrors([&] {
        TScriptExec2 exec;
        exec.SetLang(Languages[options % 3]);
        if ((options / 3) % 2 != 0) {
            exec.SetBufferDMLRows(2);
            exec.SetMaxDMLBuffer(64);
        }
        exec.SetPrintMsgOnBuffer((options / 6) != 0);
        qint64 handedOver = 0;
        exec.OnRunScript = [&](TScriptExec2*, const QString& Script, bool, bool& Continue, int, QString&) {
            handedOver += Script.size();
            Continue = true;
        };
        exec.OnPrint = [&](TScriptExec2*, const QString& Statement, bool, bool& Continue, int) {
            handedOver += Statement.size();
            Continue = true;
        };
        exec.OnScriptError = [](TScriptExec2*, const QString&, const QString&, bool& Continue, int) {
            Continue = true;
        };
        exec.LoadFromFile(path);
        exec.ProcessScript();
        exec.Finish();
        // What is handed over comes from the script; a run that hands over
        // far more than the script holds repeats itself.
        if (handedOver > 16 * qint64(Data.size()) + 4096) {
            throw EFuzzInvariant("the splitter hands over more than the script holds");
        }
    });
}
