// The login table as the tests and the benchmarks make it, and the statement that empties it of
// stale rows as START must send it. Header only: the benchmarks use it without GoogleTest.
#pragma once

namespace testsupport {

// As the site's database has it: no key, a login name and the time of the last login.
inline constexpr char kCreateLoginTable[] =
    "create table WWW_USERS_LOGIN (LOGIN varchar(40) not null, LAST_TIME timestamp)";

// Rows whose last login is more than 0.0021 day (181.44 s) before the server's current time.
inline constexpr char kDeleteStaleLogins[] =
    "delete from WWW_USERS_LOGIN where LAST_TIME<(current_timestamp-0.0021)";

}  // namespace testsupport
