#pragma once

#include "model/col_texts.h"
#include "sqltext/model_enums.h"
#include "core/persistent.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QObject;

// Table data as it streams from a data reader to the data comparison and its
// windows: a header of column descriptions, then rows of column texts.

// One column description.
struct TDataHeader {
    int ColPos = 0;
    QString ColName;
    int ColType = 0;        // the data reader's type code
    int ColSize = 0;
    int ColDecimal = 0;     // scale
    int DisplayWidth = 0;
    QString ColTypeString;  // the type as text
};

struct TRowHeader {
    std::vector<TDataHeader> ColHeader;
    QString SQLConnect;
};
using PHeaderData = TRowHeader*;

struct TRowData {
    TColTexts ColData;   // in header order
    int Status = 0;
    int RowNum = 0;
};
using PRowData = TRowData*;

// The data events; Status is passed by reference so that the receiver can
// answer, for example by asking for a stop.
using TDataLoadEvent = std::function<void(QObject* Sender, PRowData Data, int RowsProcessed, TDataStatus& Status)>;
using TDataHeaderEvent = std::function<void(QObject* Sender, PHeaderData Header, TDataStatus& Status)>;
using TDataExecuteEvent = std::function<void(QObject* Sender, const QString& Msg, int RowsProcessed,
                                             TDataStatus& Status, void* PtrRowData)>;
using TDataPrintEvent = std::function<void(QObject* Sender, const QString& Statement, int RowsProcessed,
                                           TDataStatus& Status, void* PtrRowData)>;
using TDataErrorEvent = std::function<void(QObject* Sender, const QString& ErrorMsg, int RowsProcessed,
                                           TDataStatus& Status, void* PtrRowData)>;
using TDataLoadCompleteEvent = std::function<void(QObject* Sender, int RowsProcessed, TDataStatus& Status,
                                                  void* PtrRowData)>;

// A holder of one data result: its column headers and the query that gave it.
class TData : public TPersistent {
    Q_GADGET

public:
    TData() = default;

    // A binary value as a SQL Server binary literal: "0x" and two upper-case
    // hexadecimal digits per byte. Empty for a null or empty value and for a
    // value that is not binary.
    static QByteArray ConvertBinaryToHex(const QVariant& BinData);

    std::vector<std::unique_ptr<TRowHeader>> Headers;
    bool HasHeader = false;
    QString LastQuery;
    QString ConnectionString;
};
