#pragma once

#include "script/sqlserver/sql_svr_script.h"

class TAssembly;
class TAssemblyFile;

// A CLR assembly: CREATE ASSEMBLY with its bits and further files, its
// permission set, visibility and owner, and the file changes of an ALTER
// ASSEMBLY. File contents come from the catalog or a snapshot file and
// stand bare in the statement as 0x literals: a content that is not
// hexadecimal digits (with the stored backslash CR LF continuations between
// them) is refused with an error naming the assembly and the file.
class TSQLSvrAssemblyScript : public TSQLSvrScript {
    Q_GADGET

public:
    TSQLSvrAssemblyScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject, TMapList* AMapList,
                          TScriptManager* ScriptMgr);
    using TSQLSvrScript::DescribeAlter;

    // For a 2017 or 2019 target in scripter mode with ForceTrustedAssemblies
    // set, DescribeWithTrust.
    bool Describe() override;
    // The statement is added to the script and answered.
    QString Describe_AlterAuth() override;
    // The create script preceded, where the target lacks the assembly's
    // trust, by the block that trusts its hash; a warning (for SAFE) or a
    // bad alert (EXTERNAL_ACCESS, UNSAFE) names each assembly so trusted.
    bool DescribeWithTrust();
    // The script object is a source file: its assembly's files rewritten.
    bool Describe_AlterFile();
    // The script object is a target file the source lacks: removed.
    bool Decribe_DropFile();

private:
    bool WriteCreate(bool WithTrust);
    bool TrustNeeded(const TAssembly& Assembly) const;
    bool TrustTarget() const;
    void WriteTrustBlock(const TAssembly& Assembly, const TAssemblyFile& MainFile);
    void WriteFailure(const TAssemblyFile& File);
    // Raises unless every file of Assembly has hexadecimal content.
    void CheckContents(const TAssembly& Assembly) const;
    QString AssemblyName(const TAssembly& Assembly) const;
    QString ExistsGuard(const TAssembly& Assembly);
    bool AuthorizationWanted(const TAssembly& Assembly) const;

    bool FNeedClear = true;
};
