// The database components under Wine over the relay gds32.dll, whose calls the machine's real
// libfbclient.so.2 makes (run by with-relay.sh, which starts the relay host). What comes back
// is the real library's: its status codes, its string arguments (re-pointed into the DLL) and
// its texts.
#include <gtest/gtest.h>

#include <ibase.h>
#include <iberror.h>

#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBServices.h"

namespace {

const char kLoginText[] =
    "Your user name and password are not defined. Ask your database administrator to set up a Firebird login";

// The bare service_mgr goes to the running server (the host's client has no engine), which
// checks the password and refuses a wrong one.
TEST(RealClientTest, TheLocalServiceManagerRefusesAWrongPassword) {
    TIBConfigService service(nullptr);
    service.SetLoginPrompt(false);
    service.Params().Add("user_name=SYSDBA");
    service.Params().Add("password=not-the-password");
    service.SetDatabaseName("/var/lib/firebird/3.0/data/none.fdb");
    try {
        service.SetActive(true);
        ADD_FAILURE() << "the service manager took a wrong password";
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.IBErrorCode(), isc_login);
        EXPECT_EQ(e.SQLCode(), -902);
        EXPECT_EQ(e.Message(), kLoginText);
    }
    EXPECT_FALSE(service.Active());
}

// A status with a string argument: the host's name comes back in the real library's text.
TEST(RealClientTest, AStringArgumentOfTheStatusReachesTheProgram) {
    TIBDatabase baza(nullptr);
    baza.SetLoginPrompt(false);
    baza.Params().Add("user_name=SYSDBA");
    baza.Params().Add("password=not-the-password");
    // Port 1 of the loopback address: nothing listens there.
    baza.SetDatabaseName("127.0.0.1/1:/nonexistent/usuwanie.fdb");
    try {
        baza.Open();
        ADD_FAILURE() << "an attachment on port 1";
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.IBErrorCode(), isc_network_error);
        EXPECT_EQ(e.Message().rfind("Unable to complete network request to host \"127.0.0.1\".", 0), 0u) << e.Message();
    }
    EXPECT_FALSE(baza.Connected());
}

}  // namespace
