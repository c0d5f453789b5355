/* The grammar of ShadeForm shader text. Its actions build the parser records as they reduce;
   render state is inherited through the parse's state stack. No error recovery: the first
   syntax error ends the parse. The parser stack starts with room for 200 entries and grows to
   10000; beyond that the parse fails with "memory exhausted". */

%require "3.8"
%define api.pure full
%define api.prefix {shader_yy}
%param {ShadeForm::ShaderParseContext& context}

%code requires {
#include "External/shadeform/Library/SFParserData.h"

#include <string>
#include <vector>

namespace ShadeForm
{
class ShaderParseContext;
typedef std::vector<ParserBasePass*> ParserPassList;
typedef std::vector<ParserSetTexture> ParserTextureStages;
typedef std::vector<std::string> ParserKeywordList;
} // namespace ShadeForm
}

%code provides {
int shader_yylex(SHADER_YYSTYPE* value, ShadeForm::ShaderParseContext& context);
void shader_yyerror(ShadeForm::ShaderParseContext& context, const char* message);
}

%code {
#include "External/shadeform/Library/shadererrors.h"
#include "External/shadeform/Library/shaderparsecontext.h"
#include "External/shadeform/Library/shaderparser.h"
#include "External/shadeform/Library/shadertags.h"
#include "Runtime/Utilities/Word.h"

#include <climits>

using namespace ShadeForm;

namespace
{
// The lexer's string, freed.
std::string TakeString(char* text)
{
    std::string result(text);
    delete[] text;
    return result;
}

FastPropertyName TakePropertyName(char* text)
{
    const FastPropertyName name(text);
    delete[] text;
    return name;
}

// Numbers are floats; counts, indices and levels of detail are their truncation, kept inside
// the int range.
int NumberToInt(float number)
{
    if (number >= 2147483648.0F)
        return INT_MAX;
    if (number <= -2147483648.0F)
        return INT_MIN;
    return static_cast<int>(number);
}

ParserVectorValue TakeVector(ParserVectorValue* value)
{
    ParserVectorValue result = *value;
    delete value;
    return result;
}

ParserVectorValue* MakeVector(ParserFloatValue* x, ParserFloatValue* y, ParserFloatValue* z,
                              ParserFloatValue* w)
{
    ParserVectorValue* vector = new ParserVectorValue;
    vector->x = *x;
    vector->y = *y;
    vector->z = *z;
    vector->w = *w;
    delete x;
    delete y;
    delete z;
    delete w;
    return vector;
}

// A tag already present keeps its value.
void AddTags(ParserTagMap& to, ParserTagMap* tags)
{
    to.insert(tags->begin(), tags->end());
    delete tags;
}

SimpleVec4 Vec4(float x, float y, float z, float w)
{
    return SimpleVec4{{x, y, z, w}};
}

uint32_t Combiner(int scale, int first, int operation, int second)
{
    return (static_cast<uint32_t>(scale) << kCombinerScaleShift) |
           (static_cast<uint32_t>(first) << kCombinerFirstShift) |
           (static_cast<uint32_t>(operation) << kCombinerOperationShift) |
           static_cast<uint32_t>(second);
}

void DeletePasses(ParserPassList* passes)
{
    for (ParserBasePass* pass : *passes)
        delete pass;
    delete passes;
}
} // namespace
}

%union {
    int intValue;
    float floatValue;
    char* stringValue;
    uint32_t combinerWord;
    ShadeForm::SimpleVec4 vec4Value;
    ShadeForm::ParserFloatValue* floatRef;
    ShadeForm::ParserVectorValue* vectorRef;
    ShadeForm::ParserProperties* properties;
    ShadeForm::ParserTextureProperty* textureProperty;
    ShadeForm::ParserBindChannels* bindChannels;
    ShadeForm::ParserTagMap* tags;
    ShadeForm::ParserBasePass* pass;
    ShadeForm::ParserGrabPass* grabPass;
    ShadeForm::ParserPassList* passes;
    ShadeForm::ParserSetTexture* textureStage;
    ShadeForm::ParserTextureStages* textureStages;
    ShadeForm::ParserProgram* program;
    ShadeForm::ParserSubProgram* subProgram;
    ShadeForm::ParserKeywordList* keywords;
}

/* Declared in the order that numbers them from 258. */
%token SHADER PASS USEPASS GRABPASS MATRIX ZTEST ALPHATEST CULL BLEND BLENDOP COLORMASK
%token SEPARATESPECULAR COMBINE ONE LERP DOT3 DOT3RGBA SETTEXTURE SUBSHADER TEXGEN LIGHTMAPMODE
%token COLOR CONSTANTCOLOR LIGHTING ALPHATOMASK MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION
%token SHININESS PROPERTIES FLOAT RANGE VECTOR COLORMATERIAL ZWRITE QUAD DOUBLE BINDCHANNELS BIND
%token TAGS FOG OFFSET NAME KEYWORDS PROGRAM CATEGORY FALLBACK DEPENDENCY LOD SUBPROGRAM
%token CONSTBUFFER BINDCB DENSITY MODE ON OFF
%token <stringValue> ID STRING BRACKET_NAME
%token <floatValue> NUMBER
%token <intValue> CULL_FACE BLEND_FACTOR BLEND_OPERATION COMPARE_FUNCTION TEXGEN_MODE
%token <intValue> COLORMASK_BITS CHANNEL FOG_MODE COMBINE_SOURCE TEXTURE_DIMENSION
%token <intValue> COLORMATERIAL_MODE

%type <properties> properties property_list
%type <vec4Value> default_vector
%type <textureProperty> texture_options
%type <bindChannels> bind_list
%type <tags> tag_list
%type <passes> pass_list
%type <pass> pass
%type <grabPass> grabpass_body
%type <textureStages> settexture_list
%type <textureStage> settexture texture_stage
%type <combinerWord> combine_expr
%type <intValue> combine_src combine_scale combine_op on_off
%type <program> program_body
%type <subProgram> subprogram_body
%type <keywords> keyword_list
%type <floatRef> float_value
%type <vectorRef> color_value

%destructor { delete[] $$; } <stringValue>
%destructor { delete $$; } <floatRef> <vectorRef> <properties> <textureProperty> <bindChannels>
%destructor { delete $$; } <tags> <pass> <grabPass> <textureStages> <textureStage> <program>
%destructor { delete $$; } <subProgram> <keywords>
%destructor { DeletePasses($$); } <passes>

%expect 0
%start shader

%%

shader:
    SHADER STRING
        {
            context.GetShader().m_Name = $2;
            g_LastParsedShaderName = $2;
        }
    '{' properties
        {
            if ($5 != nullptr)
                context.GetShader().m_Props = std::move(*$5);
        }
    shader_body '}'
        {
            /* Values the actions in the middle used stay on the stack, to be freed by the
               parser if it stopped before here. */
            delete[] $2;
            delete $5;
        }
    ;

shader_body:
    %empty
    | shader_body category
    | shader_body subshader
    | shader_body fallback
    ;

category:
    CATEGORY '{' { context.PushShaderState(); } state shader_body '}'
        { context.PopShaderState(); }
    ;

subshader:
    SUBSHADER '{' { context.PushShaderState(); } pass_list '}'
        {
            ParserSubShader* subShader = new ParserSubShader;
            subShader->m_Tags = context.GetState().m_Tags;
            subShader->m_LOD = context.GetState().m_LOD;
            subShader->m_Passes = std::move(*$4);
            delete $4;
            context.GetShader().m_SubShaders.push_back(subShader);
            context.PopShaderState();
        }
    ;

fallback:
    FALLBACK STRING { context.GetShader().m_FallbackName = TakeString($2); }
    | FALLBACK STRING ',' NUMBER { context.GetShader().m_FallbackName = TakeString($2); }
    | FALLBACK OFF { context.GetShader().m_FallbackOff = true; }
    | DEPENDENCY STRING '=' STRING
        {
            std::string key = TakeString($2);
            context.GetShader().m_Dependencies.emplace_back(key, TakeString($4));
        }
    ;

pass_list:
    state pass { $$ = new ParserPassList{$2}; }
    | pass_list state pass { $$ = $1; $$->push_back($3); }
    ;

pass:
    PASS '{' { context.PushShaderState(); context.ClearPrograms(); }
    state settexture_list '}'
        {
            ParserPass* pass = new ParserPass;
            pass->m_State = context.GetState();
            context.MovePrograms(*pass);
            pass->m_TextureSetup = std::move(*$5);
            delete $5;
            context.PopShaderState();
            $$ = pass;
        }
    | GRABPASS '{' grabpass_body '}' { $$ = $3; }
    | USEPASS STRING { $$ = new ParserUsePass(TakeString($2)); }
    ;

grabpass_body:
    %empty { $$ = new ParserGrabPass; }
    | grabpass_body TAGS '{' tag_list '}' { $$ = $1; AddTags($$->m_Tags, $4); }
    | grabpass_body NAME STRING { $$ = $1; $$->m_Name = ToUpper(TakeString($3)); }
    | grabpass_body STRING { $$ = $1; $$->m_TextureName = TakeString($2); }
    ;

properties:
    %empty { $$ = nullptr; }
    | PROPERTIES '{' property_list '}' { $$ = $3; }
    ;

property_list:
    %empty { $$ = new ParserProperties; }
    | property_list ID '(' STRING ',' COLOR ')' '=' default_vector
        {
            $$ = $1;
            std::string name = TakeString($2);
            $$->AddColorProperty(name, TakeString($4), $9);
        }
    | property_list ID '(' STRING ',' FLOAT ')' '=' default_vector
        {
            $$ = $1;
            std::string name = TakeString($2);
            $$->AddVectorProperty(name, TakeString($4), $9);
        }
    | property_list ID '(' STRING ',' VECTOR ')' '=' default_vector
        {
            $$ = $1;
            std::string name = TakeString($2);
            $$->AddVectorProperty(name, TakeString($4), $9);
        }
    | property_list ID '(' STRING ',' FLOAT ')' '=' NUMBER
        {
            $$ = $1;
            std::string name = TakeString($2);
            $$->AddFloatProperty(name, TakeString($4), $9);
        }
    | property_list ID '(' STRING ',' RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        {
            $$ = $1;
            std::string name = TakeString($2);
            $$->AddRangeProperty(name, TakeString($4), $14, $8, $10);
        }
    | property_list ID '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING
        {
            $$ = $1;
            ParserTextureProperty texture;
            texture.m_DefaultName = TakeString($9);
            texture.m_TexDim = static_cast<TextureDimension>($6);
            std::string name = TakeString($2);
            $$->AddTextureProperty(name, TakeString($4), texture);
        }
    | property_list ID '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING '{' texture_options '}'
        {
            $$ = $1;
            $11->m_DefaultName = TakeString($9);
            $11->m_TexDim = static_cast<TextureDimension>($6);
            std::string name = TakeString($2);
            $$->AddTextureProperty(name, TakeString($4), *$11);
            delete $11;
        }
    ;

texture_options:
    %empty { $$ = new ParserTextureProperty; }
    | texture_options TEXTURE_DIMENSION { $$ = $1; $$->m_TexDim = static_cast<TextureDimension>($2); }
    | texture_options TEXGEN TEXGEN_MODE { $$ = $1; $$->m_TexGenMode = static_cast<TexGenMode>($3); }
    | texture_options MATRIX BRACKET_NAME { $$ = $1; $$->m_MatrixName = TakeString($3); }
    | texture_options LIGHTMAPMODE { $$ = $1; }
    ;

default_vector:
    '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = Vec4($2, $4, $6, $8); }
    | '(' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = Vec4($2, $4, $6, 1.0F); }
    ;

bind_list:
    BIND STRING ',' CHANNEL
        {
            $$ = new ParserBindChannels;
            const std::string source = TakeString($2);
            $$->Bind(GetShaderChannelFromName(source.c_str()), static_cast<VertexComponent>($4),
                     true, &context.GetErrors());
        }
    | bind_list BIND STRING ',' CHANNEL
        {
            $$ = $1;
            const std::string source = TakeString($3);
            $$->Bind(GetShaderChannelFromName(source.c_str()), static_cast<VertexComponent>($5),
                     true, &context.GetErrors());
        }
    ;

tag_list:
    %empty { $$ = new ParserTagMap; }
    | tag_list ID '=' ID
        {
            $$ = $1;
            const int key = GetShaderTagID(TakeString($2));
            (*$$)[key] = GetShaderTagID(TakeString($4));
        }
    | tag_list STRING '=' STRING
        {
            $$ = $1;
            const int key = GetShaderTagID(TakeString($2));
            (*$$)[key] = GetShaderTagID(TakeString($4));
        }
    ;

state:
    %empty
    | state LOD NUMBER { context.GetState().m_LOD = NumberToInt($3); }
    | state NAME STRING { context.GetState().m_Name = ToUpper(TakeString($3)); }
    | state TAGS '{' tag_list '}' { AddTags(context.GetState().m_Tags, $4); }
    | state BINDCHANNELS '{' bind_list '}'
        {
            context.GetState().m_Channels.MergeWith(*$4);
            delete $4;
        }
    | state MATERIAL '{' material_body '}'
        {
            CopyMaterialVals(context.GetState(), context.GetEnclosingState());
            context.PopShaderState();
        }
    | state FOG '{' fog_body '}'
        {
            CopyFogVals(context.GetState(), context.GetEnclosingState());
            context.PopShaderState();
        }
    | state COLOR color_value { context.GetState().m_Color = TakeVector($3); }
    | state LIGHTING on_off { context.GetState().m_Lighting = $3 != 0; }
    | state ALPHATOMASK on_off { context.GetState().m_AlphaToMask = $3 != 0; }
    | state ZWRITE on_off { context.GetState().m_ZWrite = $3 != 0; }
    | state SEPARATESPECULAR on_off { context.GetState().m_SeparateSpecular = $3 != 0; }
    | state ZTEST COMPARE_FUNCTION { context.GetState().m_ZTest = static_cast<CompareFunction>($3); }
    | state ZTEST OFF { context.GetState().m_ZTest = kFuncDisabled; }
    | state COLORMATERIAL COLORMATERIAL_MODE
        { context.GetState().m_ColorMaterial = static_cast<ColorMaterialMode>($3); }
    | state COLORMASK COLORMASK_BITS { context.GetState().m_ColorMask = $3; }
    | state COLORMASK OFF { context.GetState().m_ColorMask = 0; }
    | state ALPHATEST COMPARE_FUNCTION float_value
        {
            context.GetState().m_AlphaTest = static_cast<CompareFunction>($3);
            context.GetState().m_AlphaTestValue = *$4;
            delete $4;
        }
    | state ALPHATEST OFF { context.GetState().m_AlphaTest = kFuncDisabled; }
    | state CULL CULL_FACE { context.GetState().m_Culling = static_cast<CullMode>($3); }
    | state CULL OFF { context.GetState().m_Culling = kCullOff; }
    | state BLEND BLEND_FACTOR BLEND_FACTOR ',' BLEND_FACTOR BLEND_FACTOR
        {
            ParserShaderState& state = context.GetState();
            state.m_SrcBlend = static_cast<BlendMode>($3);
            state.m_DstBlend = static_cast<BlendMode>($4);
            state.m_SrcBlendAlpha = static_cast<BlendMode>($6);
            state.m_DstBlendAlpha = static_cast<BlendMode>($7);
        }
    | state BLEND BLEND_FACTOR BLEND_FACTOR
        {
            ParserShaderState& state = context.GetState();
            state.m_SrcBlend = state.m_SrcBlendAlpha = static_cast<BlendMode>($3);
            state.m_DstBlend = state.m_DstBlendAlpha = static_cast<BlendMode>($4);
        }
    | state BLEND OFF
        {
            ParserShaderState& state = context.GetState();
            state.m_SrcBlend = state.m_SrcBlendAlpha = kBlendOne;
            state.m_DstBlend = state.m_DstBlendAlpha = kBlendZero;
        }
    | state BLENDOP BLEND_OPERATION ',' BLEND_OPERATION
        {
            context.GetState().m_BlendOp = $3;
            context.GetState().m_BlendOpAlpha = $5;
        }
    | state BLENDOP BLEND_OPERATION
        { context.GetState().m_BlendOp = context.GetState().m_BlendOpAlpha = $3; }
    | state OFFSET NUMBER ',' NUMBER
        {
            context.GetState().m_OffsetFactor = $3;
            context.GetState().m_OffsetUnits = $5;
        }
    | state PROGRAM STRING '{' program_body '}' { context.StoreProgram(TakeString($3), $5); }
    ;

material_body:
    %empty { context.PushShaderState(); }
    | material_body AMBIENT color_value { context.GetState().m_Ambient = TakeVector($3); }
    | material_body DIFFUSE color_value { context.GetState().m_Diffuse = TakeVector($3); }
    | material_body SPECULAR color_value { context.GetState().m_Specular = TakeVector($3); }
    | material_body EMISSION color_value { context.GetState().m_Emission = TakeVector($3); }
    | material_body SHININESS float_value
        {
            context.GetState().m_Shininess = *$3;
            delete $3;
        }
    ;

fog_body:
    %empty { context.PushShaderState(); }
    | fog_body COLOR color_value { context.GetState().m_FogColor = TakeVector($3); }
    | fog_body MODE FOG_MODE { context.GetState().m_FogMode = $3; }
    | fog_body DENSITY float_value
        {
            context.GetState().m_FogDensity = *$3;
            delete $3;
        }
    | fog_body RANGE float_value ',' float_value
        {
            context.GetState().m_FogStart = *$3;
            context.GetState().m_FogEnd = *$5;
            delete $3;
            delete $5;
        }
    ;

settexture_list:
    %empty { $$ = new ParserTextureStages; }
    | settexture_list settexture
        {
            $$ = $1;
            $$->push_back(*$2);
            delete $2;
        }
    ;

settexture:
    SETTEXTURE BRACKET_NAME
        {
            $$ = new ParserSetTexture;
            $$->m_TextureName = TakePropertyName($2);
        }
    | SETTEXTURE BRACKET_NAME '{' texture_stage '}'
        {
            $$ = $4;
            $$->m_TextureName = TakePropertyName($2);
        }
    ;

texture_stage:
    %empty { $$ = new ParserSetTexture; }
    | texture_stage CONSTANTCOLOR color_value
        {
            $$ = $1;
            $$->m_ConstantColor = TakeVector($3);
            $$->m_HasConstantColor = true;
        }
    | texture_stage COMBINE combine_expr
        {
            $$ = $1;
            $$->m_CombColor = $$->m_CombAlpha = $3;
        }
    | texture_stage COMBINE combine_expr ',' combine_expr
        {
            $$ = $1;
            $$->m_CombColor = $3;
            $$->m_CombAlpha = $5 | kCombinerForceAlpha;
        }
    | texture_stage MATRIX BRACKET_NAME
        {
            $$ = $1;
            $$->m_MatrixName = TakePropertyName($3);
        }
    ;

combine_expr:
    combine_src combine_scale { $$ = Combiner($2, $1, kCombinerReplace, 0); }
    | combine_src combine_op combine_src combine_scale { $$ = Combiner($4, $1, $2, $3); }
    | combine_src '*' combine_src combine_scale
        { $$ = Combiner($4, $1, kCombinerMultiply, $3); }
    | combine_src '*' combine_src '+' combine_src combine_scale
        { $$ = Combiner($6, $1, kCombinerMultiplyAdd + $3, $5); }
    | combine_src '*' combine_src '+' '-' combine_src combine_scale
        { $$ = Combiner($7, $1, kCombinerMultiplyAddSigned + $3, $6); }
    | combine_src '*' combine_src '-' combine_src combine_scale
        { $$ = Combiner($6, $1, kCombinerMultiplySubtract + $3, $5); }
    ;

combine_src:
    ONE '-' COMBINE_SOURCE { $$ = $3 + kCombinerSourceOneMinus; }
    | COMBINE_SOURCE { $$ = $1; }
    ;

combine_scale:
    %empty { $$ = 1; }
    | DOUBLE { $$ = 2; }
    | QUAD { $$ = 4; }
    ;

combine_op:
    '+' { $$ = kCombinerAdd; }
    | '+' '-' { $$ = kCombinerAddSigned; }
    | '-' { $$ = kCombinerSubtract; }
    | DOT3 { $$ = kCombinerDot3; }
    | DOT3RGBA { $$ = kCombinerDot3RGBA; }
    | LERP '(' COMBINE_SOURCE ')' { $$ = kCombinerLerp + $3; }
    ;

program_body:
    %empty { $$ = new ParserProgram; }
    | program_body SUBPROGRAM STRING '{'
        {
            context.m_IgnoreCurrentSubProgram =
                ComputeIgnoreCurrentSubProgram(context.GetRenderer(), $3);
        }
    subprogram_body '}'
        {
            delete[] $3;
            $$ = $1;
            if ($6 != nullptr)
                $$->m_SubPrograms.push_back($6);
            context.m_IgnoreCurrentSubProgram = false;
        }
    | program_body SUBPROGRAM '{' subprogram_body '}'
        {
            $$ = $1;
            if ($4 != nullptr)
                $$->m_SubPrograms.push_back($4);
        }
    ;

subprogram_body:
    %empty { $$ = context.m_IgnoreCurrentSubProgram ? nullptr : new ParserSubProgram; }
    | subprogram_body STRING
        {
            $$ = $1;
            std::string text = TakeString($2);
            if ($$ != nullptr)
                $$->m_ProgramString = std::move(text);
        }
    | subprogram_body BIND STRING CHANNEL
        {
            $$ = $1;
            const std::string source = TakeString($3);
            if ($$ != nullptr)
                $$->m_Channels.Bind(GetShaderChannelFromName(source.c_str()),
                                    static_cast<VertexComponent>($4), false, nullptr);
        }
    | subprogram_body FLOAT NUMBER BRACKET_NAME
        {
            $$ = $1;
            const std::string name = TakeString($4);
            if ($$ != nullptr)
                $$->AddVectorParam(NumberToInt($3), 1, name);
        }
    | subprogram_body VECTOR NUMBER BRACKET_NAME
        {
            $$ = $1;
            const std::string name = TakeString($4);
            if ($$ != nullptr)
                $$->AddVectorParam(NumberToInt($3), 4, name);
        }
    | subprogram_body MATRIX NUMBER BRACKET_NAME
        {
            $$ = $1;
            const std::string name = TakeString($4);
            if ($$ != nullptr)
                $$->AddMatrixParam(NumberToInt($3), name, 4);
        }
    | subprogram_body MATRIX NUMBER BRACKET_NAME NUMBER
        {
            $$ = $1;
            const std::string name = TakeString($4);
            if ($$ != nullptr)
                $$->AddMatrixParam(NumberToInt($3), name, NumberToInt($5));
        }
    | subprogram_body SETTEXTURE NUMBER BRACKET_NAME TEXTURE_DIMENSION
        {
            $$ = $1;
            const std::string name = TakeString($4);
            if ($$ != nullptr)
                $$->AddTextureParam(NumberToInt($3), name, static_cast<TextureDimension>($5));
        }
    | subprogram_body SETTEXTURE BRACKET_NAME TEXTURE_DIMENSION
        {
            $$ = $1;
            const std::string name = TakeString($3);
            if ($$ != nullptr)
                $$->AddTextureParam(name, static_cast<TextureDimension>($4));
        }
    | subprogram_body KEYWORDS '{' keyword_list '}'
        {
            $$ = $1;
            if ($$ != nullptr)
                $$->SetKeywords(*$4);
            delete $4;
        }
    | subprogram_body CONSTBUFFER STRING NUMBER
        {
            $$ = $1;
            const std::string name = TakeString($3);
            if ($$ != nullptr)
                $$->SetConstBuffer(name, NumberToInt($4));
        }
    | subprogram_body BINDCB STRING NUMBER
        {
            $$ = $1;
            const std::string name = TakeString($3);
            if ($$ != nullptr)
                $$->BindCB(name, NumberToInt($4));
        }
    ;

keyword_list:
    %empty { $$ = new ParserKeywordList; }
    | keyword_list STRING { $$ = $1; $$->push_back(TakeString($2)); }
    ;

float_value:
    NUMBER
        {
            $$ = new ParserFloatValue;
            $$->val = $1;
        }
    | BRACKET_NAME
        {
            $$ = new ParserFloatValue;
            $$->var = TakePropertyName($1);
        }
    ;

on_off:
    ON { $$ = 1; }
    | OFF { $$ = 0; }
    ;

color_value:
    '(' float_value ',' float_value ',' float_value ',' float_value ')'
        { $$ = MakeVector($2, $4, $6, $8); }
    | '(' float_value ',' float_value ',' float_value ')'
        { $$ = MakeVector($2, $4, $6, new ParserFloatValue{1.0F, FastPropertyName()}); }
    | BRACKET_NAME
        {
            $$ = new ParserVectorValue;
            $$->var = TakePropertyName($1);
        }
    ;

%%

int shader_yylex(SHADER_YYSTYPE* value, ShaderParseContext& context)
{
    return context.GetLexer().Lex(*value);
}

void shader_yyerror(ShaderParseContext& context, const char* message)
{
    context.GetLexer().ReportParseError(message);
}
