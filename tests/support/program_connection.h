#pragma once

// The connection the program makes at start-up: its data source and password, with
// automatic commit off unless a test asks for it on.

#include <string>

#include "runtime/transaction.h"
#include "shell/connect_string.h"

namespace support {

inline void configureAsTheProgram(rt::Transaction& t, bool autocommit = false) {
  t.dbms = "ODBC";
  t.autocommit = autocommit;
  t.dbparm = std::string("ConnectString='") + kConnectString + "'";
}

}  // namespace support
