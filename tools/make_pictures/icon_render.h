#pragma once

#include <QImage>
#include <QString>
#include <vector>

#include "icon_shapes.h"

QImage renderIcon(const std::vector<IconLayer>& layers, int pixels);
QString iconSvg(const std::vector<IconLayer>& layers);
