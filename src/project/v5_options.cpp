/*
 * Sets the starting values that a version-5 options record takes before a file's values are read
 * over them.
 */
#include "project/v5_options.h"

#include <QMetaProperty>

void TZarvoOptions::SetImportDefaults()
{
    // Every object kind is compared unless the file says otherwise.
    const QMetaObject& meta = staticMetaObject;
    // Each kind's flag is reached by building its property name, "Compare" + kind, and writing it
    // through the gadget's meta-object, so a kind added to V5ObjectKinds needs a matching Compare
    // property.
    for (const char* kind : V5ObjectKinds) {
        const QByteArray name = QByteArray("Compare") + kind;
        meta.property(meta.indexOfProperty(name.constData())).writeOnGadget(this, true);
    }
    PreserveColOrder = false;
    SortColsBy = 0;
    IgnoreDefaults = false;
    // Unlike the zero-initialised fields, some defaults start true, such as this one,
    // IgnoreFileGroups, the whitespace and case flags and the Disable flags.
    IgnoreDefaultNames = true;
    IgnoreBindings = false;
    IgnoreIndexesAndConstraints = false;
    IgnoreStatistics = false;
    IgnoreCheckConstraints = false;
    IgnoreForeignKeys = false;
    IgnoreFillFactors = false;
    IgnoreIndexAndConstraintNames = false;
    IgnoreWithNoCheck = false;
    IgnoreCollationOrder = false;
    IgnoreFileGroups = true;
    IgnoreFulltextIndexes = true;
    IgnoreIdentitySettings = false;
    IgnoreDataCompression = false;
    IgnoreChangeTracking = false;
    IgnoreLockEscalation = false;
    IgnoreReplicationSettings = false;
    IncludeWithValues = false;
    IgnoreComments = true;
    IgnoreCRLF = true;
    IgnoreTabs = true;
    IgnoreSpaces = true;
    IgnoreCase = true;
    IgnoreSETStatements = false;
    DropAndRecreate = false;
    DropAndRecreateTables = false;
    AddUseInSchema = false;
    AutoFixIncorrectNames = false;
    IgnoreDataCase = false;
    IgnoreTimestamps = true;
    IgnoreBlobs = false;
    IgnoreGUIDs = false;
    DisableForeignKeys = true;
    DisableTriggers = true;
    DisableIndexesAndConstraints = true;
    ShowOnlyModifiedColumns = false;
    MatchNullToEmptyString = false;
    AddUseInData = false;
    CompareOwners = true;
    UseOwnerMapping = false;
    OwnerMapping.clear();
    IgnoreObjectNameCase = true;
    // A file without timeouts gets 60 and 600 here rather than 0.
    ConnectionTimeout = 60;
    CommandTimeout = 600;
    LoadSystemDatabasesAndObjects = false;
    SchemaSelectionList.clear();
}
