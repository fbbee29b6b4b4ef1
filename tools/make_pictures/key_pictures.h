#pragma once

#include <QImage>
#include <span>

struct ArrowStyle;

struct KeyPicture {
    const char* fileName;
    const ArrowStyle* arrow;  // null for the pause picture
    double degrees;           // clockwise from pointing up
};

std::span<const KeyPicture> keyPictures();
QImage drawKeyPicture(const KeyPicture& picture);
