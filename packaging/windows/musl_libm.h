/* The few internals of musl's libm.h that its sin.c and cos.c need, for
   scripts/windows_deps.sh: mingw-w64's sin and cos (the x87 instructions)
   lose the last bits near the axes, musl's give what glibc gives over the
   game's angles. The kernels are renamed out of the C library's way. */
#ifndef TAZU_MUSL_LIBM_H
#define TAZU_MUSL_LIBM_H
#include <stdint.h>
#include <float.h>
#include <math.h>
#define __sin tazu_kernel_sin
#define __cos tazu_kernel_cos
#define __rem_pio2 tazu_rem_pio2
#define __rem_pio2_large tazu_rem_pio2_large
#define predict_false(x) __builtin_expect(!!(x), 0)
#define FORCE_EVAL(x) do { volatile __typeof__(x) __v = (x); (void)__v; } while (0)
#define GET_HIGH_WORD(hi, d) do { union { double f; uint64_t i; } __u; __u.f = (d); (hi) = (uint32_t)(__u.i >> 32); } while (0)
#define hidden
int __rem_pio2(double, double *);
int __rem_pio2_large(double *, double *, int, int, int);
double __sin(double, double, int);
double __cos(double, double);
#endif
