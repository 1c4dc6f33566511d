// The system's words for a host error number, for messages meant for people.
#ifndef KVE_PLATFORM_ERROR_TEXT_H
#define KVE_PLATFORM_ERROR_TEXT_H

#include <string>

// The strerror text for an errno value ("No such file or directory"), in
// the C library's own words unless the program has chosen a locale.
std::string SystemErrorText(int error);

#endif
