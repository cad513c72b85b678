#pragma once
// The picture that marks an observer on the Workbench.

#include "model/canvas.h"

/// The observer's 25 x 25 picture: a head with black hair over a white face, two dot eyes and a
/// small mouth, on grey (192, 192, 192). One shared instance, made on first use.
const Image& ObserverPicture();
