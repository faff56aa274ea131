// The one instance the system uses, built here once.
#include "model/nodes/zyvselection.h"

template class zyvselection<unsigned int>;
