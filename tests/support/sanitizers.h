// Which sanitizer the tests run under, for the few process tests whose limits or timings a
// sanitizer's runtime changes.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KORVA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVA_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define KORVA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORVA_THREAD_SANITIZER 1
#endif
#endif
