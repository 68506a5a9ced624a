// The server's share of the job: the delete and its commit on an attachment that is already
// open, timed inside this one process. Prints one line of JSON.
#include <cstdio>
#include <iostream>
#include <string>

#include "ApiTap.h"
#include "FbClient.h"
#include "LoginTable.h"
#include "Sysdba.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: bench_floor DATABASE\n";
        return 2;
    }
    try {
        const std::string database = argv[1];
        const FbClientApi& api = bench::LoadFbClient();
        const std::string dpb = bench::CredentialsBlock(isc_dpb_version1, bench::SysdbaPassword(), 1);

        // One vector serves the whole run and each call overwrites it, so a check must come before
        // the next call.
        ISC_STATUS_ARRAY status{};
        isc_db_handle db = 0;
        api.isc_attach_database(status, static_cast<short>(database.size()), database.data(), &db,
                                static_cast<short>(dpb.size()), dpb.data());
        bench::Check(api, status, "attach");

        // The clock starts only now, which keeps loading the library, finding the password and
        // attaching out of the figures.
        const double start = bench::Now();
        isc_tr_handle transaction = 0;
        // Length 0 and a null block ask for a transaction with the server's default parameters.
        IscTeb teb{&db, 0, nullptr};
        api.isc_start_multiple(status, &transaction, 1, &teb);
        bench::Check(api, status, "start");
        isc_stmt_handle statement = 0;
        api.isc_dsql_allocate_statement(status, &db, &statement);
        bench::Check(api, status, "allocate");
        // The 0 says the statement is null-terminated, 3 is the SQL dialect, and the null asks for
        // no description of output columns.
        api.isc_dsql_prepare(status, &transaction, &statement, 0, testsupport::kDeleteStaleLogins, 3, nullptr);
        bench::Check(api, status, "prepare");
        api.isc_dsql_execute(status, &transaction, &statement, SQLDA_VERSION1, nullptr);
        bench::Check(api, status, "execute");
        // The "delete" share thus covers starting the transaction, allocating and preparing as
        // well as executing.
        const double executed = bench::Now();
        api.isc_commit_transaction(status, &transaction);
        bench::Check(api, status, "commit");
        const double end = bench::Now();

        // Dropping the statement and detaching come after the last clock reading, so they are not
        // timed.
        api.isc_dsql_free_statement(status, &statement, DSQL_drop);
        api.isc_detach_database(status, &db);
        bench::Check(api, status, "detach");

        // The two steps share the middle reading and add up to the total: readings 10.0, 10.3 and
        // 10.5 give 0.3, 0.2 and 0.5.
        std::printf("{\"total\": %.6f, \"steps\": {\"delete\": %.6f, \"commit\": %.6f}}\n", end - start,
                    executed - start, end - executed);
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "bench_floor: " << failure.what() << '\n';
        return 1;
    }
}
