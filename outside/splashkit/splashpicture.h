#pragma once
// The splash window's picture, drawn with GDI: a sky-coloured field with a stack of
// sheets and a folded letter; the information modes add a frame of their own colour.
#include <windows.h>

#include <cstdint>

// Heights of the picture and of the bands under it, in pixels.
inline constexpr int kSplashWidth = 420;
inline constexpr int kSplashPictureHeight = 170;
inline constexpr int kSplashTitleHeight = 50;
inline constexpr int kSplashStatusHeight = 30;
inline constexpr int kSplashHeight = kSplashPictureHeight + kSplashTitleHeight + kSplashStatusHeight;

inline constexpr COLORREF kSplashTitleBand = RGB(24, 56, 104);
inline constexpr COLORREF kSplashTitleText = RGB(255, 255, 255);
inline constexpr COLORREF kSplashStatusBand = RGB(228, 232, 238);
inline constexpr COLORREF kSplashStatusText = RGB(16, 16, 16);

void DrawSplashPicture(HDC dc, int16_t mode);
