#pragma once
// The OpenGL entry points: desktop GL 3.3 core through GLEW, or OpenGL ES 3.0 (WebGL2 in the
// browser) from the system's headers. The renderers keep to what both have.
#ifdef TRAILSCOPE_GLES
#include <GLES3/gl3.h>
#else
#include <GL/glew.h>
#endif
