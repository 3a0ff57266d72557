#pragma once
// The server reads the client identification block with the values both sides share.
#include "shared/ClientIdentity.h"

namespace kvserver {
namespace identity = kavira::identity;
}  // namespace kvserver
