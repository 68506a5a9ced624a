// The removal job as a bare program: the same client-library calls, in the same order and with
// the same blocks as the utility's START makes them, with no components in between. What it
// takes is the least this design can take. Prints one line of JSON; with --trace FILE it also
// writes the calls it made (password masked), to compare with the utility's.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "ApiTap.h"
#include "Breakdown.h"
#include "FbClient.h"
#include "LoginTable.h"
#include "Sysdba.h"

namespace {

// As the statement runner sends its one-line text: the line with its line break.
const std::string kDeleteStaleLogins = std::string(testsupport::kDeleteStaleLogins) + "\r\n";
const char kServiceManager[] = "localhost:service_mgr";

struct Job {
    const FbClientApi& api;
    std::string location;
    std::string password;
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_svc_handle service = 0;

    void Check(const char* what) { bench::Check(api, status, what); }

    // The open of the connection: the attach, then the dialect query that follows every attach.
    void Attach(int credentialPairs) {
        const std::string dpb = bench::CredentialsBlock(isc_dpb_version1, password, credentialPairs);
        api.isc_attach_database(status, static_cast<short>(location.size()), location.data(), &db,
                                static_cast<short>(dpb.size()), dpb.data());
        Check("attach");
        const char item = isc_info_db_sql_dialect;
        char answer[32] = {};
        api.isc_database_info(status, &db, 1, &item, sizeof answer, answer);
        Check("dialect");
    }

    // isc_info_db_id: the file name, then the site name, each with a one-byte length.
    std::string ReadFileName() {
        const char item = isc_info_db_id;
        char answer[512] = {};
        api.isc_database_info(status, &db, 1, &item, sizeof answer, answer);
        Check("database info");
        const auto length = static_cast<unsigned char>(answer[4]);
        return std::string(answer + 5, length);
    }

    void StartProperties(const std::string& file, unsigned char tag, std::uint32_t value) {
        std::string request(1, static_cast<char>(isc_action_svc_properties));
        request += static_cast<char>(isc_spb_dbname);
        request += static_cast<char>(file.size() & 0xFF);
        request += static_cast<char>(file.size() >> 8);
        request += file;
        request += static_cast<char>(tag);
        for (int shift = 0; shift < 32; shift += 8) request += static_cast<char>((value >> shift) & 0xFF);
        api.isc_service_start(status, &service, nullptr, static_cast<unsigned short>(request.size()), request.data());
        Check("service start");
    }

    void Run() {
        Attach(1);
        ReadFileName();  // the site name's read: the same question
        const std::string file = ReadFileName();

        std::string spb;
        spb += static_cast<char>(isc_spb_version);
        spb += static_cast<char>(isc_spb_current_version);
        spb += static_cast<char>(isc_spb_user_name);
        spb += static_cast<char>(6);
        spb += "SYSDBA";
        spb += static_cast<char>(isc_spb_password);
        spb += static_cast<char>(password.size());
        spb += password;
        api.isc_service_attach(status, sizeof kServiceManager - 1, kServiceManager, &service,
                               static_cast<unsigned short>(spb.size()), spb.data());
        Check("service attach");
        StartProperties(file, isc_spb_prp_shutdown_db, 0);

        api.isc_detach_database(status, &db);
        Check("detach");
        Attach(2);

        isc_tr_handle transaction = 0;
        IscTeb teb{&db, 0, nullptr};
        api.isc_start_multiple(status, &transaction, 1, &teb);
        Check("start");
        isc_stmt_handle statement = 0;
        api.isc_dsql_allocate_statement(status, &db, &statement);
        Check("allocate");
        api.isc_dsql_prepare(status, &transaction, &statement, static_cast<unsigned short>(kDeleteStaleLogins.size()),
                             kDeleteStaleLogins.c_str(), 3, nullptr);
        Check("prepare");
        api.isc_dsql_execute(status, &transaction, &statement, SQLDA_VERSION1, nullptr);
        Check("execute");
        api.isc_commit_retaining(status, &transaction);
        Check("commit retaining");

        api.isc_commit_transaction(status, &transaction);
        Check("commit");
        api.isc_dsql_free_statement(status, &statement, DSQL_drop);
        api.isc_detach_database(status, &db);
        Check("detach");

        StartProperties(file, isc_spb_options, isc_spb_prp_db_online);
        api.isc_service_detach(status, &service);
        Check("service detach");
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--trace")) {
        std::cerr << "usage: bench_raw DATABASE [--trace FILE]\n";
        return 2;
    }
    try {
        const std::string password = bench::SysdbaPassword();
        const FbClientApi& api = bench::ApiTap::Install(bench::LoadFbClient(), password);
        Job job{api, argv[1], password};

        const double start = bench::Now();
        job.Run();
        const double end = bench::Now();

        if (argc == 4) {
            std::ofstream trace(argv[3]);
            bench::ApiTap::WriteTrace(trace);
        }
        std::cout << bench::JobReport(end - start, bench::ApiTap::Calls()) << std::endl;
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "bench_raw: " << failure.what() << '\n';
        return 1;
    }
}
