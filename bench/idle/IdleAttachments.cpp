// Holds K idle SYSDBA attachments to a database, as the users of a busy server would, until its
// standard input closes. Prints "ready" once all are open. The forced shutdown ends them on the
// server's side; the detaches at the end then only tidy up the client's side.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "FbClient.h"
#include "Sysdba.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bench_idle DATABASE COUNT\n";
        return 2;
    }
    try {
        const std::string database = argv[1];
        const int count = std::atoi(argv[2]);
        const FbClientApi& api = bench::LoadFbClient();
        const std::string dpb = bench::CredentialsBlock(isc_dpb_version1, bench::SysdbaPassword(), 1);

        std::vector<isc_db_handle> handles(static_cast<std::size_t>(count), 0);
        for (isc_db_handle& handle : handles) {
            ISC_STATUS_ARRAY status{};
            api.isc_attach_database(status, static_cast<short>(database.size()), database.data(), &handle,
                                    static_cast<short>(dpb.size()), dpb.data());
            bench::Check(api, status, "idle attach");
        }
        std::cout << "ready" << std::endl;

        while (std::cin.get() != EOF) {
        }
        for (isc_db_handle& handle : handles) {
            ISC_STATUS_ARRAY status{};
            api.isc_detach_database(status, &handle);
        }
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "bench_idle: " << failure.what() << '\n';
        return 1;
    }
}
