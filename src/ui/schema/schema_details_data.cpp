// The details pane's data commands, run by its data browser.
#include "ui/schema/schema_details.h"

#include "ui/schema/details_data_browser.h"

// Each of these methods passes the call on to the data browser and does nothing when the pane has
// none. The two row tests then answer false.
void TfSchemaDetails::RunQuery()
{
    if (FDataBrowser) {
        FDataBrowser->RunQuery();
    }
}

bool TfSchemaDetails::AnyActiveDataRows() const
{
    return FDataBrowser && FDataBrowser->AnyActiveDataRows();
}

bool TfSchemaDetails::AnyFailedDataRows() const
{
    return FDataBrowser && FDataBrowser->AnyFailedDataRows();
}

void TfSchemaDetails::StopAllData()
{
    if (FDataBrowser) {
        FDataBrowser->StopAllData();
    }
}

void TfSchemaDetails::DlgSubsResult()
{
    if (FDataBrowser) {
        FDataBrowser->DlgSubsResult();
    }
}

// UseTarget and StepInfo go to the browser unchanged, and the browser runs the query or its next
// batch.
void TfSchemaDetails::ExecQuery(bool UseTarget)
{
    if (FDataBrowser) {
        FDataBrowser->ExecQuery(UseTarget);
    }
}

void TfSchemaDetails::StepQuery(TStepData* StepInfo, bool UseTarget)
{
    if (FDataBrowser) {
        FDataBrowser->StepQuery(StepInfo, UseTarget);
    }
}
