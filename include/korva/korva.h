// Everything a host needs: the engine, its records, its events and the platform interfaces.
#pragma once

#include "core/CKorvaGlobalData.h"
#include "platform/utils/IKorUtils.h"
#include "support/missing_value.h"
#include "support/multicast_event.h"
