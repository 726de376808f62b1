/*
 * The application object. create makes its global objects, and open points sqlca at ODBC with
 * autocommit off and the shared connect string. open then connects, shows the driver's text and
 * stops on failure, or otherwise runs the splash window. close disconnects, and destroy frees the
 * objects.
 */
#include "shell/book.h"

#include "runtime/msgbox.h"
#include "runtime/window.h"
#include "shell/connect_string.h"
#include "shell/w_flash.h"

book::book() { microhelpdefault = "Orvida 高中学生体质健康测试成绩计算"; }

book& book::current() { return static_cast<book&>(rt::Application::current()); }

void book::create() {
  appname = "book";
  message = rt::create<rt::Message>();
  sqlca = rt::create<rt::Transaction>();
  sqlda = rt::create<rt::DynamicDescriptionArea>();
  sqlsa = rt::create<rt::DynamicStagingArea>();
  error = rt::create<rt::Error>();
}

void book::open(const std::string&) {
  sqlca->dbms = "ODBC";
  sqlca->autocommit = false;
  // Wrapped in single quotes so dbparmValue reads the whole string, semicolons included, as one
  // value.
  sqlca->dbparm = std::string("ConnectString='") + kConnectString + "'";
  sqlca->connect();
  if (sqlca->sqlcode != 0) {
    rt::messagebox("数据库连接失败", sqlca->sqlerrtext);
    return;
  }
  rt::open<w_flash>();  // returns once the splash has closed
  // Reached only once the splash has closed, and never after a failed connection.
  toolbarusercontrol = false;
}

void book::close() { sqlca->disconnect(); }

void book::destroy() {
  rt::destroy(sqlca);
  rt::destroy(sqlda);
  rt::destroy(sqlsa);
  rt::destroy(error);
  rt::destroy(message);
}
