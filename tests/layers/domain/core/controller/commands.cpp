#include "core/library/playlist.h"
#include "tracks/model/trackmodel.h"
