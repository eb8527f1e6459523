#pragma once

#include "PumpUntil.h"
#include "QtPrinters.h"

#include <QString>

#include <ostream>
