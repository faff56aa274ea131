// Point-by-point analysis of a Pelion outline: fitted tangent, chord,
// incoming and outgoing directions, turning angle, inflection, corner or
// tangent resemblance and the biarc to the next point.
#pragma once

#include <cstdint>

struct point_detail {
    int16_t ke;          // point type
    int16_t start_kind;  // point type; at a contour's first point the closing point's type
    float X, Y;
    float C, S;          // fitted unit tangent
    float G;             // work column of the fit (arrival tangent before a corner)
    float C0, S0;        // unit chord direction to the next point
    float DS;            // chord length to the next point
    float sein, cein;    // incoming direction
    float saus, caus;    // outgoing direction
    float dphi;          // signed turn from incoming to outgoing
    int32_t infl;        // 1 when the bend changes sense here
    int32_t islike;      // kCorner behaves like a corner, kTangent like a tangent point, else 0
    int32_t circles;     // 1 when the biarc to the next point exists
    float xh, yh;        // joint of the two arcs
    float r1, xm1, ym1;  // first circle (signed radius, centre)
    float r2, xm2, ym2;  // second circle
    float arc1, arc2;    // arc lengths
    float weg;           // path length to the next point
};

// Records for the n points of all contours of the directory (0-based arrays);
// null on failure (message on stdout).  Free with free_detail.
point_detail *vqdetail(const int32_t *n, const int16_t *directory, const int16_t *types,
                       const float *xs, const float *ys);
void free_detail(point_detail **array);
// Column dump on stdout; returns n.
int32_t print_detail(const int32_t *n, point_detail *const *array);

// Field access by 1-based record index.
void detail_weg(point_detail *const *array, const int32_t *i, float *value);
void detail_terms(point_detail *const *array, const int32_t *i, float *C, float *S, float *G,
                  float *C0, float *S0, float *DS, float *sein, float *cein, float *saus,
                  float *caus, float *in_angle, float *out_angle, float *dphi);
void detail_inflection(point_detail *const *array, const int32_t *i, int32_t *flag);
