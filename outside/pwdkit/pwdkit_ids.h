#pragma once
// Dialog, control and string ids of the prompts (also read by the resource compiler).
#define kPwdAskDialog 100
#define kPwdChangeDialog 200
#define kPwdPrompt 101
#define kPwdEdit 102
#define kPwdCurrentLabel 201
#define kPwdCurrent 202
#define kPwdNew 203
#define kPwdConfirm 204
#define kPwdStrCaption 1
#define kPwdStrWrong 2
#define kPwdStrLastWrong 3
#define kPwdStrMismatch 4
#define kPwdStrTooLong 5
#define kPwdStrWrongCurrent 6
