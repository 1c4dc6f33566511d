/* The shared library's own translation unit: its code comes whole from the
 * compliance core. Compiled as C, it keeps the public header valid C. */
#include "tallicor/compliance.h"
