/*
 * Gives the abstract clipboard an out-of-line virtual destructor.
 */
#include "platform/clipboard.h"

Clipboard::~Clipboard() = default;
