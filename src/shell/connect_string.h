#pragma once

// The data source the program connects to and the password of the role it signs in as: a
// database that checks passwords must give the role exactly this one (see the README).
inline constexpr char kConnectString[] = "DSN=vardo;PWD=tobrek4826";
