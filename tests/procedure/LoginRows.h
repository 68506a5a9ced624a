#pragma once

#include <string>

#include "LoginTable.h"
#include "ServerFixture.h"

namespace procedure_test {

// Login rows of every age around the 181.44 s threshold, named after what must become of them.
inline const std::string kLoginTable = std::string(testsupport::kCreateLoginTable) + R"(
insert into WWW_USERS_LOGIN values ('stale-one-day', current_timestamp - 1);
insert into WWW_USERS_LOGIN values ('stale-200s', current_timestamp - 200e0/86400);
insert into WWW_USERS_LOGIN values ('kept-170s', current_timestamp - 170e0/86400);
insert into WWW_USERS_LOGIN values ('kept-later', current_timestamp + 1);
insert into WWW_USERS_LOGIN values ('kept-null', null);
)";

inline const char kRowsKept[] = "kept-170s,kept-later,kept-null";

// The same without the row that stays young enough for only 11 s: for the tests whose set-up
// (many rows) or runs take longer than that on a loaded machine.
inline const std::string kSlowLoginTable = std::string(testsupport::kCreateLoginTable) + R"(
insert into WWW_USERS_LOGIN values ('stale-one-day', current_timestamp - 1);
insert into WWW_USERS_LOGIN values ('stale-200s', current_timestamp - 200e0/86400);
insert into WWW_USERS_LOGIN values ('kept-later', current_timestamp + 1);
insert into WWW_USERS_LOGIN values ('kept-null', null);
)";

inline const char kSlowRowsKept[] = "kept-later,kept-null";

// The logins left in the table, in order, separated by commas.
inline std::string RemainingLogins(const testsupport::TestDatabase& db) {
    return db.QueryScalar(
        "select cast(list(LOGIN, ',') as varchar(4000)) from (select LOGIN from WWW_USERS_LOGIN order by LOGIN);");
}

}  // namespace procedure_test
