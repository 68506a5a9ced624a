#pragma once

#include <sstream>
#include <string>

#include "LoginTable.h"
#include "ServerFixture.h"

namespace procedure_test {

// Login rows of every age around the 181.44 s threshold but one, named after what must become
// of them: for the tests whose set-up (many rows) or runs take longer than 11 s on a loaded
// machine.
inline const std::string kSlowLoginTable = std::string(testsupport::kCreateLoginTable) + R"(
insert into WWW_USERS_LOGIN values ('stale-one-day', current_timestamp - 1);
insert into WWW_USERS_LOGIN values ('stale-200s', current_timestamp - 200e0/86400);
insert into WWW_USERS_LOGIN values ('kept-later', current_timestamp + 1);
insert into WWW_USERS_LOGIN values ('kept-null', null);
)";

inline const char kSlowRowsKept[] = "kept-later,kept-null";

// The same and the row that stays young enough for only 11 s.
inline const std::string kLoginTable = kSlowLoginTable + R"(
insert into WWW_USERS_LOGIN values ('kept-170s', current_timestamp - 170e0/86400);
)";

inline const char kRowsKept[] = "kept-170s,kept-later,kept-null";

// `table` (kSlowLoginTable unless another is given), committed, then `rows` stale rows more
// named stale-0, stale-1, ...: enough for a delete that takes a while.
inline std::string LoginTableWithStaleRows(int rows, const std::string& table = kSlowLoginTable) {
    std::ostringstream sql;
    sql << table << "\ncommit;\n"
        << "set term ^;\n"
        << "execute block as declare i integer = 0; begin\n"
        << "  while (i < " << rows << ") do begin\n"
        << "    insert into WWW_USERS_LOGIN values ('stale-' || :i, current_timestamp - 1);\n"
        << "    i = i + 1;\n"
        << "  end\n"
        << "end^\n"
        << "set term ;^\n";
    return sql.str();
}

// The logins left in the table, in order, separated by commas.
inline std::string RemainingLogins(const testsupport::TestDatabase& db) {
    return db.QueryScalar(
        "select cast(list(LOGIN, ',') as varchar(4000)) from (select LOGIN from WWW_USERS_LOGIN order by LOGIN);");
}

}  // namespace procedure_test
