// The one instance the system uses, built here once.
#include "model/zyvselection.h"

template class zyvselection<unsigned int>;
