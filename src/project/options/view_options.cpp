/*
 * Sets the factory values of the script-display options and registers their four classes with the
 * class registry. Each dialect's SetFactoryDefaults runs the base one first, which turns
 * AddComments on and sets 1000 records and an indent of 3. It then turns on ShowBrackets and its
 * terminator switch, AddGO or AddSemi.
 */
#include "project/options/view_options.h"

#include "core/class_registry.h"

namespace {

constexpr THelpText ViewHelpTexts[] = {
    {u"AddComments", u"Insert information comments between object script groups in the scripts."},
    {u"IndentSpaces", u"Some script items are indented by the number of Indent Spaces."},
    {u"RecordsToLoad", u"The default number of records to load and display when viewing data."},
};

} // namespace

void TBaseViewOptions::SetFactoryDefaults()
{
    AddComments = true;
    RecordsToLoad = 1000;
    IndentSpaces = 3;
}

void TBaseViewOptions::LoadDefaults()
{
    TBaseOptions::LoadDefaults();
    AddHelpItems(u"Script Display Options", ViewHelpTexts, {u"AddComments", u"RecordsToLoad", u"IndentSpaces"});
}

void TSQLSvrViewOptions::SetFactoryDefaults()
{
    // Without this call the SQL Server defaults would leave AddComments false and both counts at
    // their initial 0.
    TBaseViewOptions::SetFactoryDefaults();
    ShowBrackets = true;
    AddGO = true;
}

void TMySQLViewOptions::SetFactoryDefaults()
{
    TBaseViewOptions::SetFactoryDefaults();
    ShowBrackets = true;
    AddSemi = true;
}

void TOraViewOptions::SetFactoryDefaults()
{
    TBaseViewOptions::SetFactoryDefaults();
    ShowBrackets = true;
    AddSemi = true;
}

void RegisterViewOptionsClasses()
{
    RegisterClass<TBaseViewOptions>();
    RegisterClass<TSQLSvrViewOptions>();
    RegisterClass<TMySQLViewOptions>();
    RegisterClass<TOraViewOptions>();
}
