uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * ModelMatrix() * vec4(aPos, 1.0); }
