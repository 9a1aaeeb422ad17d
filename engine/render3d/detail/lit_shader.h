// The sources of the standard programs: lit meshes, and unlit triangles built each frame.
#pragma once

namespace Engine::detail {

// Built twice: with VERTEX_COLORS for meshes that have colours, without for the rest (one
// varying less to set up per triangle on a software rasteriser).
inline constexpr const char* kLitVertexBody = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 3) in vec2 a_Uv;
layout(location = 4) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewProj;
uniform vec4 _MainTex_ST;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Normal = u_NormalMatrix * a_Normal;
    v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef VERTEX_COLORS
    v_Color = a_Color;
#else
    v_Color = vec4(1.0);
#endif
    gl_Position = u_ViewProj * (u_Model * vec4(a_Position, 1.0));
}
)";

inline constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Unlit;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    vec4 base = texture(_MainTex, v_Uv) * _Color * v_Color;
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
