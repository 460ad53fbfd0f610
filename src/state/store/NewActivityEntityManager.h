#pragma once

#include "state/store/ActivityEntityManager.h"
#include "state/store/NewActivityEntity.h"

// The stored current activities.
using NewActivityEntityManager = ActivityEntityManager<NewActivityEntity>;
using NewActivityEntityList = NewActivityEntityManager::List;
