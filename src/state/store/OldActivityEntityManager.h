#pragma once

#include "state/store/ActivityEntityManager.h"
#include "state/store/OldActivityEntity.h"

// The stored past activities.
using OldActivityEntityManager = ActivityEntityManager<OldActivityEntity>;
using OldActivityEntityList = OldActivityEntityManager::List;
