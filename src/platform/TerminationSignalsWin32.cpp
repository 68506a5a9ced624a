#include "TerminationSignals.h"

// Windows ends a session through window messages, not signals: nothing to watch here.
TerminationSignals::TerminationSignals() noexcept = default;

TerminationSignals::~TerminationSignals() = default;

bool TerminationSignals::Take() noexcept { return false; }
