#include <QWebEngineView>

#include "ui/kit/WebModule.h"
