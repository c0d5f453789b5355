// The one return code the client tells apart from other failures.
public class ErrorCode
{
    public const short GameDoesNotExist = 32758;
}
