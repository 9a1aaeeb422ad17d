// The sources of the standard programs: lit meshes, and unlit triangles built each frame.
#pragma once

namespace Engine::detail {

// The standard surface's vertex half, shared by every lit program (still, skinned, baked): a
// program's main calls PassSurface with its world-space normal (any length). Built with TEXTURED
// and VERTEX_COLORS defined only when the draw needs them: each varying left out is work saved per
// vertex and per triangle on a software rasteriser.
inline constexpr const char* kLitSurfaceVertex = R"(
layout(location = 3) in vec2 a_Uv;
layout(location = 4) in vec4 a_Color;
uniform vec4 _MainTex_ST;
out vec3 v_Normal;
#ifdef TEXTURED
out vec2 v_Uv;
#endif
#ifdef VERTEX_COLORS
out vec4 v_Color;
#endif
void PassSurface(vec3 normal) {
    v_Normal = normal;
#ifdef TEXTURED
    v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
#endif
#ifdef VERTEX_COLORS
    v_Color = a_Color;
#endif
}
)";

// The still mesh's main. Mains take the model and view-projection matrices as one product made
// once per draw, not two products per vertex.
inline constexpr const char* kLitVertexMain = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
uniform mat4 u_ModelViewProj;
uniform mat3 u_NormalMatrix;
void main() {
    PassSurface(u_NormalMatrix * a_Normal);
    gl_Position = u_ModelViewProj * vec4(a_Position, 1.0);
}
)";

// Without TEXTURED the texture is white and without VERTEX_COLORS the colour is: both are left
// out rather than multiplied in, which gives the same bits.
inline constexpr const char* kLitFragmentBody = R"(
precision highp float;
uniform vec4 _Color;
uniform float _Unlit;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
in vec3 v_Normal;
#ifdef TEXTURED
uniform sampler2D _MainTex;
in vec2 v_Uv;
#endif
#ifdef VERTEX_COLORS
in vec4 v_Color;
#endif
out vec4 o_Color;
void main() {
    vec4 base = _Color;
#ifdef TEXTURED
    base = texture(_MainTex, v_Uv) * base;
#endif
#ifdef VERTEX_COLORS
    base = base * v_Color;
#endif
    vec3 n = normalize(v_Normal);
    float diffuse = max(dot(n, -u_LightDir), 0.0);
    vec3 lit = base.rgb * (u_Ambient + u_LightColor * diffuse);
    o_Color = vec4(mix(lit, base.rgb, clamp(_Unlit, 0.0, 1.0)), base.a);
}
)";

// Triangles built on the CPU: world positions, a tint per vertex, no light.
inline constexpr const char* kDynamicVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec2 a_Uv;
layout(location = 4) in vec4 a_Color;
uniform mat4 u_ViewProj;
uniform vec4 _MainTex_ST;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
    gl_Position = u_ViewProj * vec4(a_Position, 1.0);
}
)";

inline constexpr const char* kDynamicFragment = R"(#version 300 es
precision highp float;
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 v_Uv;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    o_Color = texture(_MainTex, v_Uv) * _Color * v_Color;
}
)";

}  // namespace Engine::detail
