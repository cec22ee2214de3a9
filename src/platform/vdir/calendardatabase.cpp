/*
 * Gives the abstract calendar database its out-of-line virtual destructor.
 */
#include "calendardatabase.h"

CalendarDatabase::~CalendarDatabase() = default;
