#pragma once
// Scripts as the Workbench writes them, for the default Workbench of 4 m by 3 m at zoom 1 and
// accuracy 2 (domain -0.2..4.2 by -0.15..3.15, a grid of 52 by 39 points).

namespace fem::testing {

/// The four outer borders of the default Workbench.
#define KW_OUTER_BORDERS                                                                           \
    "border(1,0,1,27) { x:=-0.200000+(4.400000)*t; y:=-0.150000 };\n\t"                            \
    "border(1,0,1,21) { x:=4.200000; y:=-0.150000+(3.300000)*t };\n\t"                             \
    "border(1,0,1,27) { x:=4.200000+(-4.400000)*t; y:=3.150000 };\n\t"                             \
    "border(1,0,1,21) { x:=-0.200000; y:=3.150000+(-3.300000)*t };\n\t"

/// The solve block and the sampling loops that end every script.
#define KW_SOLVE_AND_SAMPLE(BOUNDARY)                                                              \
    "g=g*k;\n\t"                                                                                   \
    "solve(u) {\n\t"                                                                               \
    "onbdy(1) id(u)*I*k+dnu(u)=0;\n\t" BOUNDARY "pde(u) laplace(u)+id(u)*g*g=0;\n\t"               \
    "};\n\t"                                                                                       \
    "y0:=0.000000;\n\t"                                                                            \
    "iter(39) begin\n\t"                                                                           \
    "x0:=0.000000;\n\t"                                                                            \
    "iter(52) begin\n\t"                                                                           \
    "pos:=u(x0,y0);\n\t"                                                                           \
    "save('temp.dta',pos);\n\t"                                                                    \
    "x0:=x0+0.080000;\n\t"                                                                         \
    "end;\n\t"                                                                                     \
    "y0:=y0+0.081081;\n\t"                                                                         \
    "end;\n\t"

/// A full spherical source of 2 Hz at (2, 1.5) (wave speed 1), its point file sphere1.dta,
/// and a glass disc.
inline constexpr const char* kPointSourceScript =
    "{nowait;\n\t"
    "complex;\n\t" KW_OUTER_BORDERS "polygon(2,'sphere1.dta');\n\t"
    "border(0,0,2*pi,66){x:=3.000000+(0.300000)*cos(t); y:=1.000000+(0.300000)*sin(t)};\n\t"
    "buildmesh(6000);\n\t"
    "k:=12.566371;\n\t"
    "f=1.000000*(cos(-0.000000)+I*sin(-0.000000));\n\t"
    "g=1;\n\t"
    "g=g-(1-1*1.500000)*one( (x-(3.000000))*(x-(3.000000))+(y-(1.000000))*(y-(1.000000))"
    "<0.300000^2 );\n\t" KW_SOLVE_AND_SAMPLE("onbdy(2) u=f;\n\t") "}";

/// A plane wave from (1,0.5) to (1,2.5) with its box behind it (label 3), and a smooth
/// slit with two wall pieces (label 4).
inline constexpr const char* kPlaneWaveScript =
    "{nowait;\n\t"
    "complex;\n\t" KW_OUTER_BORDERS
    "border(2,0,1,50) { x:=1.000000+(0.000000)*t; y:=0.500000+(2.000000)*t };\n\t"
    "border(3,0,1,2) { x:=1.000000+(-0.100000)*t; y:=2.500000+(0.000000)*t };\n\t"
    "border(3,0,1,50) { x:=0.900000+(0.000000)*t; y:=2.500000+(-2.000000)*t };\n\t"
    "border(3,0,1,2) { x:=0.900000+(0.000000)*t; y:=0.500000+(0.000000)*t };\n\t"
    "border(4,0,1,15) { x:=2.500000+(0.000000)*t; y:=0.200000+(1.200000)*t };\n\t"
    "border(4,0,1,15) { x:=2.500000+(0.000000)*t; y:=1.800000+(1.200000)*t };\n\t"
    "buildmesh(6000);\n\t"
    "k:=6.283185;\n\t"
    "f=0.500000*(cos(-1.000000)+I*sin(-1.000000));\n\t"
    "g=1;\n\t"
    "g=g;\n\t" KW_SOLVE_AND_SAMPLE("onbdy(3) id(u)*I*k+dnu(u)=0;\n\t"
                                   "onbdy(2) u=f;\n\t"
                                   "onbdy(4) u=0;\n\t") "}";

} // namespace fem::testing
