#pragma once

#include <string>
#include <vector>

#include "SecureWipe.h"
#include "StringList.h"

// One parameter line split at its first "=": the name as written and the whole rest. The value
// may be a password: it is wiped when the line goes.
struct ParameterLine {
    ~ParameterLine() { platform::SecureWipe(value); }

    std::string name;
    std::string value;
};
ParameterLine SplitParameterLine(const std::string& line);

// The name matched against a block's items: lower case, without the block kind's prefix
// ("isc_dpb_" or "isc_spb_").
std::string NormalizeParameterName(const std::string& name, const std::string& prefix);

// The database parameter block for `params`: the version byte, then one item per line in
// list order. Throws EIBClientError for an unknown name, a value over 255 bytes, or a block
// too long for isc_attach_database. The block holds the password: its user wipes it.
std::string BuildDatabaseParameterBlock(const TStringList& params);

// The service attachment block for `params`: isc_spb_version, isc_spb_current_version, then
// one item per line in list order, with the same refusals as the database block.
std::string BuildServiceParameterBlock(const TStringList& params);
