// cShaderScreen: the fragment program generated from the settings, pass by pass. The text has
// no version line, so every statement is written for GLSL 1.10: explicit float() conversions
// and two-argument min and max.
#include "render/shader_screen.h"

#include "util/strings.h"

namespace Ivra {

namespace {

// The helper functions come after the textures and uniforms because GLSL needs a name declared
// before its use. Whatever replaces the main part has to declare fragOut, which the last line
// writes out.
const char* const skeleton =
    "      varying vec2 v_uv;      %TEXTURES%      %UNIFORMS%      %EXTRAFUNCS%      void main()      {"
    "         %FRAGMAINHEADER%         %FRAGMAIN%         gl_FragColor = fragOut;      }";

// The loop over the four kernel directions around the given per-direction sample lines.
std::string kernel_loop(const std::string& radius, const std::string& lines) {
    // Each turn prepares two directions, one from the kernel and one turned by 45 degrees, so four
    // turns cover eight spokes. The lines run inside the loop body and may use both; radius is a
    // GLSL expression, not a number.
    return "for (int i = 0; i < 4; ++i) {"
           "activeKernel[0] = directional_offset(i, " + radius + ", fragmentNoiseDirection);"
           "activeKernel[1] = rotate_45(activeKernel[0]);" + lines + "}";
}

// Sample j of n weighs 1 - j / n, written as a literal.
std::string weight(int j, int n) { return to_string(1.0 - static_cast<double>(j) / n, 2); }

// The weight scales the distance, not the colour, and samples alternate between the two
// directions. With n = 4: activeKernel[0] at 1, activeKernel[1] at 0.75, activeKernel[0] at 0.5,
// activeKernel[1] at 0.25. The weight never reaches 0, so the centre pixel is not among the
// offsets.
std::string sample_offset(int j, int n) { return build_string("activeKernel[", j % 2, "] * ", weight(j, n)); }

}  // namespace

// Builds the program in pieces: uniforms, statements for main, helper functions and a header of
// local variables, which are then put into the skeleton. The passes run in the shader in the order
// they are appended here. Blurs fill sum and quotient, these become fragOut, and the later passes
// change fragOut in place.
std::string cShaderScreen::_generate_fragment() const {
    const Settings& s = _settings;
    // pixelSpread is the size of one pixel in texture coordinates. uvReal starts as the plain
    // coordinate and is changed by fisheye and custom code.
    std::string header = "      vec2 uvReal = v_uv;      vec4 sum = vec4(0.0);      float quotient = 0.0;"
                         "      vec2 pixelSpread = vec2( 1.0/%SCREENSIZEX%, 1.0/%SCREENSIZEY% );";
    // These declarations follow the same needs_ methods as the sampler list in _finish, so a
    // declared sampler also gets its unit.
    std::string textures = "uniform sampler2D ivra_colortexture;";
    if (needs_depth()) textures += "uniform sampler2D ivra_depthtexture;";
    if (needs_normal()) textures += "uniform sampler2D ivra_normaltexture;";
    if (needs_position()) textures += "uniform sampler2D ivra_positiontexture;";
    if (needs_extra()) textures += "uniform sampler2D ivra_extratexture;";
    if (needs_noise()) textures += "uniform sampler2D ivra_noisetexture;";
    std::string text = replace_all(skeleton, "%TEXTURES%", textures);

    std::string uniforms, main, functions;
    // Passes only note which helpers they use. The helpers are written once at the end, so two
    // passes sharing the kernel do not define it twice.
    bool depth_function = false, kernel = false, sample_function = false, noise_direction = false;

    // Comes first so that later readers of uvReal see the bent coordinate. Example with exponent
    // 2: x of 0.75 is 0.25 from the centre, radius 0.5 becomes 0.25, halved 0.125, so the read
    // moves to 0.625. Outside the circle of radius 1 the coordinate is kept.
    if (s.distortion.fisheye) {
        uniforms += "uniform float dist_fisheyeExponent;";
        main += "vec2 uvCentered = uvReal - vec2(0.5, 0.5);"
                "float fishRadius = length(uvCentered * 2.0);"
                "if (fishRadius <= 1.0) uvReal = normalize(uvCentered) * pow(fishRadius, dist_fisheyeExponent) / 2.0"
                " + vec2(0.5, 0.5);";
    }
    // Placed after fisheye and before the first colour read, so custom code starts from the bent
    // coordinate and its changes still count.
    main += replace_all(s.custom.uv_code, "%UV%", "uvReal");

    if (s.blur.cartesian_samples > 0) {
        const int n = s.blur.cartesian_samples;
        uniforms += "uniform float blur_cartesianSize;";
        if (s.blur.depth_of_field) {
            uniforms += "uniform float blur_cartesianDOFFocus;uniform float blur_cartesianDOFRange;";
            depth_function = true;
        }
        kernel = noise_direction = true;
        // With depth of field the radius grows with the distance from the focus. For size 8, focus
        // 100 and range 50, depth 125 gives 8 * 25 / 50 = 4, and depth 200 gives 16, cut to 8.
        main += s.blur.depth_of_field ? "float cartBlurSize = clamp(blur_cartesianSize * abs(get_depth(uvReal) - "
                                        "blur_cartesianDOFFocus) / blur_cartesianDOFRange, 0.0, blur_cartesianSize);"
                                      : "float cartBlurSize = blur_cartesianSize;";
        std::string lines;
        // The samples are unrolled into the text, and quotient grows by 1 for each, so after the
        // four directions it has grown by 4 * n.
        for (int j = 0; j < n; ++j)
            lines += "kernelUv = v_uv + " + sample_offset(j, n) +
                     ";         sum += texture2D( ivra_colortexture, kernelUv );         quotient += 1.0;";
        main += kernel_loop("cartBlurSize", lines);
    }

    if (s.blur.radial) {
        uniforms += "uniform int blur_radialSize;uniform int blur_radialBands;uniform float blur_radialBandWidth;"
                    "uniform float blur_radialBandMagnitude;";
        // Walks in one-pixel steps from a point nearer the centre out to the pixel itself. A pixel
        // 0.25 from the centre with size 6 and strength 1 has radius 3, so it averages four reads
        // at offsets -3, -2, -1 and 0. Bands vary the strength with the angle. The integer
        // uniforms need float() because GLSL 1.10 converts nothing by itself.
        main += "vec2 centeredCoords = uvReal - vec2(0.5, 0.5);"
                "float dist = length(centeredCoords);"
                "vec2 dir = centeredCoords / dist;"
                "vec2 dirUnit = vec2(dir.x * pixelSpread.x, dir.y * pixelSpread.y);"
                "float theta = atan(dir.x, dir.y);"
                "float bandFactor = 1.0 - abs(sin((theta / 2.0) * float(blur_radialBands))) / blur_radialBandWidth;"
                "float strength = clamp(bandFactor, 0.0, 1.0) * (blur_radialBandMagnitude - 1.0) + 1.0;"
                "float radialRadius = (dist * 2.0) * float(blur_radialSize) * strength;"
                "for (int i = 0; i <= int(radialRadius); ++i) {"
                "vec2 coords = clamp(centeredCoords + dirUnit * (float(i) - radialRadius) + vec2(0.5, 0.5), 0.0, 1.0);"
                "      sum += texture2D( ivra_colortexture, coords );      quotient += 1.0;"
                "}";
    }

    // Must stand after both blurs, which share sum and quotient and are averaged together when
    // both are on. A quotient of 0 means that no blur ran, and the colour is read once at uvReal.
    // Every later pass needs fragOut, so none can move above this line.
    main += "vec4 fragOut = ((quotient==0.0) ? texture2D( ivra_colortexture, uvReal ) : (sum/quotient));";

    const OcclusionOptions& occlusion = s.occlusion;
    if (occlusion.is_enabled()) {
        const int n = occlusion.occlusion_samples;
        uniforms += "uniform float ssao_sampleRadiusAtApeture;uniform vec2 ssao_attenuation;";
        if (occlusion.has_bias())
            uniforms += "uniform float ssao_occluderBias;";
        depth_function = kernel = sample_function = noise_direction = true;
        // Normals are stored in 0 to 1 and spread back to -1 to 1, so 0.5 means 0. The radius
        // shrinks with distance: at depth 25 with a range of 100 it is three quarters of the given
        // one, so far surfaces sample fewer pixels away.
        main += "vec3 ssaoSrcPosition = texture2D(ivra_positiontexture, v_uv).xyz;"
                "vec3 ssaoSrcNormal = texture2D(ivra_normaltexture, v_uv).xyz * 2.0 - vec3(1.0, 1.0, 1.0);"
                "float ssaoKernelRadius = ssao_sampleRadiusAtApeture * clamp(1.0 - get_depth(v_uv) / %ZRANGE%, 0.0, 1.0);"
                "float occlusion = 0.0;";
        std::string lines;
        for (int j = 0; j < n; ++j)
            lines += "occlusion += SamplePixels(ssaoSrcPosition, ssaoSrcNormal, v_uv + " + sample_offset(j, n) + ");";
        main += kernel_loop("ssaoKernelRadius", lines);
        // Occlusion is subtracted from the colour, so positive values darken and negative ones
        // brighten. The bounds keep only the side that was asked for; the last case is both, since
        // is_enabled rules out neither.
        const char* bounds = !occlusion.brighten ? "0.0, 1.0" : !occlusion.darken ? "-1.0, 0.0" : "-1.0, 1.0";
        // All directions together take 4 * n samples, 24 for n = 6. The text .0 makes the divisor
        // a float literal, which GLSL 1.10 needs when dividing a float.
        main += build_string("occlusion /= ", 4 * n, ".0;", "occlusion = clamp(occlusion, ", bounds, ");",
                             "fragOut.xyz = clamp(fragOut.xyz - occlusion, 0.0, 1.0);");
    }

    if (s.bloom.bloom_samples > 0) {
        const int n = s.bloom.bloom_samples;
        uniforms += "uniform float blur_bloomSize;uniform float blur_bloomThreshold;uniform float blur_bloomScaling;"
                    "uniform float blur_bloomQuadraticFactor;";
        kernel = noise_direction = true;
        // Both forms subtract the threshold and stretch the rest to 0 to 1. For threshold 0.5 a
        // mean of 0.75 gives 0.25 / 0.5 = 0.5, and a quadratic factor of 1 lifts it to 0.5 + 0.25
        // = 0.75. The braces give each repeated tap its own s, so the copies do not clash.
        const char* tap =
            s.bloom.luminance
                ? "{ vec3 s = texture2D(ivra_colortexture, kernelUv).rgb;"
                  " bloomFactor = max((s.r + s.g + s.b) / 3.0 - blur_bloomThreshold, 0.0) / (1.0 - blur_bloomThreshold);"
                  " bloomFactor += bloomFactor * bloomFactor * blur_bloomQuadraticFactor;"
                  " bloom += s * (blur_bloomScaling * bloomFactor); }"
                : "{ vec3 s = texture2D(ivra_colortexture, kernelUv).rgb;"
                  " s = max(s - vec3(blur_bloomThreshold), 0.0) / (1.0 - blur_bloomThreshold);"
                  " s += s * s * blur_bloomQuadraticFactor;"
                  " bloom += s * blur_bloomScaling; }";
        // Declared once at the head of the loop body, because the taps that follow assign it again
        // and again in the same scope.
        std::string lines = s.bloom.luminance ? "float bloomFactor;" : "";
        for (int j = 0; j < n; ++j)
            lines += "kernelUv = v_uv + " + sample_offset(j, n) + ";" + tap;
        main += "vec3 bloom = vec3(0.0);" + kernel_loop("blur_bloomSize", lines);
        main += build_string("bloom /= ", 4 * n, ".0;",
                             "bloom = clamp(bloom, vec3(0.0), vec3(blur_bloomThreshold) - fragOut.xyz);"
                             "fragOut.xyz += bloom;");
    }

    if (s.edges.depth_edges) {
        uniforms += "uniform int edge_depthWidth;uniform vec2 edge_threshold;uniform vec4 edge_color;";
        depth_function = true;
        // Looks at a window of 2 * width by 2 * width cells and keeps those whose middle lies
        // within a circle of that width; at width 1 all four cells count. The largest depth step
        // is divided by the mean depth, which makes it relative: a step of 1.5 at mean depth 10 is
        // 0.15, the value the thresholds are compared with.
        main += "float maxDisparity = 0.0; float totalDepth = 0.0; float samples = 0.0;"
                "float edgeWidth = float(edge_depthWidth);"
                "for (int i = 0; i < 2 * edge_depthWidth; ++i) {"
                "for (int j = 0; j < 2 * edge_depthWidth; ++j) {"
                "float x = float(i) - edgeWidth; float y = float(j) - edgeWidth;"
                "float centerDepth = get_depth(v_uv + vec2(x, y) * pixelSpread);"
                "float rightDepth = get_depth(v_uv + vec2(x + 1.0, y) * pixelSpread);"
                "float downDepth = get_depth(v_uv + vec2(x, y + 1.0) * pixelSpread);"
                "if ((x + 0.5) * (x + 0.5) + (y + 0.5) * (y + 0.5) <= edgeWidth * edgeWidth) {"
                "float disparity = max(abs(centerDepth - rightDepth), abs(centerDepth - downDepth));"
                "maxDisparity = max(maxDisparity, disparity); totalDepth += centerDepth; samples += 1.0;"
                "}"
                "}"
                "}"
                "float overall = maxDisparity * samples / totalDepth;"
                "float tint = clamp((overall - edge_threshold.x) / (edge_threshold.y - edge_threshold.x), 0.0, 1.0);"
                "fragOut = mix(fragOut, edge_color, tint);";
    }

    if (s.color.color_grading) {
        uniforms += "uniform float color_brightness;uniform float color_contrast;uniform float color_invgamma;";
        // Contrast pivots on 0.5: with factor 2, a value of 0.6 becomes 0.7. The clamp has to come
        // before pow, which is undefined for a negative base.
        main += "      fragOut.xyz = fragOut.xyz + color_brightness;"
                "      fragOut.xyz = (fragOut.xyz - vec3(0.5)) * color_contrast + vec3(0.5);"
                "      fragOut.xyz = clamp(fragOut.xyz, 0.0, 1.0);"
                "      fragOut.xyz = pow(fragOut.xyz, vec3(color_invgamma));";
    }

    if (s.color.color_balance) {
        uniforms += "uniform vec4 balance_shadow;uniform vec4 balance_midtone;uniform vec4 balance_highlight;";
        // The brightest channel picks the weights, which add up to 1 for values from 0 to 1. At
        // 0.25 shadow and midtone get 0.5 each and highlight 0; at 0.5 midtone alone has weight 1.
        main += "float balanceMax = max(max(fragOut.x, fragOut.y), fragOut.z);"
                "float shadowWeight = max(0.0, 1.0 - balanceMax * 2.0);"
                "float midtoneWeight = max(0.0, 1.0 - abs(0.5 - balanceMax) * 2.0);"
                "float highlightWeight = max(0.0, 1.0 - abs(1.0 - balanceMax) * 2.0);"
                "fragOut.xyz += balance_shadow.xyz * shadowWeight + balance_midtone.xyz * midtoneWeight"
                " + balance_highlight.xyz * highlightWeight;";
    }

    // Stands last, so custom code sees the finished colour and nothing after it alters the result.
    main += replace_all(s.custom.color_code, "%COL%", "fragOut");
    if (s.custom.ext_float_count > 0)
        uniforms += build_string("uniform float ext_floats[", s.custom.ext_float_count, "];");

    // Turns the stored, nonlinear depth back into a distance: 0 gives min_z and 1 gives max_z.
    // Passes compare these distances, so focus and range are in the same units as the depth
    // bounds.
    if (depth_function)
        functions += "float get_depth(vec2 uv) { float z = texture2D(ivra_depthtexture, uv).r;"
                     " return (-(%MAXZ%) * %MINZ% / %ZRANGE%) / (z - %MAXZ% / %ZRANGE%); }";
    if (kernel) {
        // reflect expects a unit vector, so both forms of the noise direction have length 1. The
        // radius is in pixels and is divided by the screen size to become a texture offset. With
        // the fixed diagonal direction, (0, 1) turns into (-1, 0), so the axes map onto axes.
        functions += "vec2 kernel[4];"
                     "vec2 directional_offset(int directionId, float radius, vec2 noiseDirection) {"
                     " return reflect(kernel[directionId], noiseDirection) * vec2(radius / %SCREENSIZEX%, radius / "
                     "%SCREENSIZEY%); }"
                     "vec2 rotate_45(vec2 src) { float r = 0.707107;"
                     " return vec2(src.x * r - src.y * r, src.x * r + src.y * r); }";
        // The kernel is filled in at the start of main because GLSL 1.10 has no array
        // initialisers. activeKernel and kernelUv are shared by all passes that use the loop.
        header += "         kernel[0] = vec2(0.0, 1.0);         kernel[1] = vec2(1.0, 0.0);"
                  "         kernel[2] = vec2(0.0, -1.0);         kernel[3] = vec2(-1.0, 0.0);"
                  "         vec2 activeKernel[2];         vec2 kernelUv;";
    }
    if (sample_function) {
        // The dot product is positive when the sampled point lies in front of the surface. With
        // darken alone, 0.3 and a bias of 0.1 leave 0.2, and anything below the bias counts as 0;
        // brighten alone mirrors this on the negative side. The last form must not name the bias,
        // as its uniform is not declared when both are set.
        const char* intensity = !occlusion.brighten ? "max(dot(normalize(positionVec), srcNormal) - ssao_occluderBias, 0.0)"
                                : !occlusion.darken ? "min(dot(normalize(positionVec), srcNormal) + ssao_occluderBias, 0.0)"
                                                    : "dot(normalize(positionVec), srcNormal)";
        functions += build_string("float SamplePixels(vec3 srcPosition, vec3 srcNormal, vec2 uv) {"
                                  " vec3 positionVec = texture2D(ivra_positiontexture, uv).xyz - srcPosition;"
                                  " float intensity = ", intensity, ";"
                                  " float dist = length(positionVec);"
                                  " return intensity * 1.0 / (ssao_attenuation.x + ssao_attenuation.y * dist); }");
    }
    // One direction serves all kernel passes, so noise asked for by one of them is used by the
    // others too.
    if (noise_direction)
        header += needs_noise() ? "vec2 fragmentNoiseDirection = normalize(texture2D(ivra_noisetexture, v_uv).xy * 2.0 - 1.0);"
                                : "vec2 fragmentNoiseDirection = vec2(0.707107, 0.707107);";

    // The header, main text and functions go in first because they contain the screen and depth
    // placeholders replaced below. Custom code goes through the same steps, so it may use these
    // placeholders as well.
    text = replace_all(text, "%FRAGMAINHEADER%", header);
    text = replace_all(text, "%FRAGMAIN%", main);
    text = replace_all(text, "%UNIFORMS%", uniforms);
    text = replace_all(text, "%EXTRAFUNCS%", functions);
    // The added .0 turns 1920 into 1920.0, a float literal; GLSL 1.10 does not convert an integer
    // for the divisions it is used in.
    text = replace_all(text, "%SCREENSIZEX%", build_string(s.screen.screen_size.x, ".0"));
    text = replace_all(text, "%SCREENSIZEY%", build_string(s.screen.screen_size.y, ".0"));
    // The passes that write depth placeholders also make needs_depth true, so none of them is left
    // unreplaced.
    if (needs_depth()) {
        text = replace_all(text, "%MINZ%", to_string(s.screen.min_z, 2));
        text = replace_all(text, "%MAXZ%", to_string(s.screen.max_z, 2));
        text = replace_all(text, "%ZRANGE%", to_string(s.screen.max_z - s.screen.min_z, 2));
    }
    return text;
}

}  // namespace Ivra
