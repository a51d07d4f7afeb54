#pragma once

#include "datacompare/base_data_reader.h"
#include "project/connection_enums.h"

#include <memory>

class DbDriverFactory;
class TBaseConnection;
class TBasePhysicalConnect;
class TickClock;

// What a data comparison run makes for each side: the live connection of
// the side's server and the row reader over it. Only server connections
// have rows to read; a snapshot, a backup or a folder side is refused with
// an ESqlqrxError that names the side, before anything is opened.

// The live connection for a side's server; Factory and Clock as the
// connections take them (nullptr for the layer's own).
std::unique_ptr<TBasePhysicalConnect> CreateDataPhysConnect(
    const TBaseConnection& Connection, DbDriverFactory* Factory = nullptr, TickClock* Clock = nullptr);

// The row reader of the side's server over PhysConnect, with its
// connection and side set. PhysConnect must be a live connection of the
// same server (an ESqlqrxError otherwise); the reader does not own it.
std::unique_ptr<TBaseDataReader> CreateDataReader(
    TBaseConnection& Connection, TBasePhysicalConnect& PhysConnect, bool IsTgt);

// The dialect a reader converts towards for a side of the given kind.
TCvtTo ConvertToOf(TConnectType Type);

// Sets the conversion of both readers: the target's towards the source's
// server, the source's towards the target's when the servers differ.
// Both readers must have their connection set.
void SetReadersConvertTo(TBaseDataReader& Source, TBaseDataReader& Target);
