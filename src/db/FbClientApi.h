#pragma once

#include <ibase.h>

// The entry points of the client library that the components call. Every component reaches
// the library through one such table, so that a test can put a recording fake in its place.
#define USUWANIE_FB_ENTRY_POINTS(X) \
    X(isc_attach_database)          \
    X(isc_detach_database)          \
    X(isc_database_info)            \
    X(isc_start_multiple)           \
    X(isc_commit_transaction)       \
    X(isc_rollback_transaction)     \
    X(isc_commit_retaining)         \
    X(isc_rollback_retaining)       \
    X(isc_dsql_allocate_statement)  \
    X(isc_dsql_prepare)             \
    X(isc_dsql_execute)             \
    X(isc_dsql_free_statement)      \
    X(isc_service_attach)           \
    X(isc_service_start)            \
    X(isc_service_detach)           \
    X(fb_interpret)                 \
    X(isc_sqlcode)

// isc_interprete, the older form of fb_interpret: it takes no buffer size and moves a
// non-const cursor. Old clients (an InterBase-era gds32.dll) export only this one.
using IscInterprete = ISC_LONG(ISC_EXPORT*)(ISC_SCHAR*, ISC_STATUS**);

struct FbClientApi {
#define USUWANIE_FB_DECLARE(name) decltype(&::name) name = nullptr;
    USUWANIE_FB_ENTRY_POINTS(USUWANIE_FB_DECLARE)
#undef USUWANIE_FB_DECLARE
    // Set only when the library lacks fb_interpret; the status texts then come from here.
    IscInterprete isc_interprete = nullptr;
};

// One entry of the transaction existence block of isc_start_multiple.
struct IscTeb {
    isc_db_handle* database;
    ISC_LONG tpb_length;
    const ISC_SCHAR* tpb;
};
