-- The recursive Fibonacci number of 30.
local function scr_fib(n)
    if n < 2 then return n end
    return scr_fib(n - 1) + scr_fib(n - 2)
end
print(string.format("real %.17g", scr_fib(30)))
