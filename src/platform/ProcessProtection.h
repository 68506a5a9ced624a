#pragma once

// The process holds the SYSDBA password while it runs. On Linux it makes no core file and other
// processes of the same user cannot read its memory or attach a debugger to it (as ssh-agent
// does); elsewhere the system's own rules apply and nothing is done.
namespace platform {

// Returns false when the system refused.
bool KeepMemoryPrivate() noexcept;

}  // namespace platform
