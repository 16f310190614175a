// Whether the tests are built with AddressSanitizer, whose memory use makes memory bounds and
// address-space limits meaningless.
#ifndef NETDELT_TESTS_ROBUSTNESS_SANITIZER_H_
#define NETDELT_TESTS_ROBUSTNESS_SANITIZER_H_

#if defined(__SANITIZE_ADDRESS__)
#define NETDELT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NETDELT_ADDRESS_SANITIZER 1
#endif
#endif

#endif  // NETDELT_TESTS_ROBUSTNESS_SANITIZER_H_
