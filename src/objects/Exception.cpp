#include "Exception.h"

Exception::~Exception() = default;
